#pragma once

// The few calls the game needs from the operating system: one file per platform.

#include "app/ClockTime.h"

// The time of day, for the play timer.
ClockTime wall_clock();

// A steady clock in seconds from an arbitrary origin, for frame pacing.
double steady_seconds();

// Sleeps for about the given time; nothing for zero or less.
void sleep_seconds(double seconds);
