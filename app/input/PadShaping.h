#pragma once

// From a pad's raw stick and trigger readings to how far they drive.

#include <cstdint>

// The stick's dead zone: a circle of this radius, as a share of full travel.
constexpr float StickDeadZone = 0.15f;
// A trigger drives from this share of its travel on.
constexpr float TriggerThreshold = 0.1f;

// The stick's x in -1..1 from its raw x and y (-32768..32767): 0 inside the
// dead zone, and the distance past its edge scaled back to 0..1, so the car
// turns from the edge on and full travel is full lock.
float stick_x(int16_t raw_x, int16_t raw_y);

// A trigger's 0..32767 as 0..1, 0 below the threshold and rescaled past it.
float trigger_travel(int16_t raw);
