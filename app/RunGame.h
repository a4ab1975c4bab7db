#pragma once

#include "app/LaunchOptions.h"

namespace Tesk {
class Device3D;
}

// The whole life of the game on the platform's device: 0 after a normal end,
// -1 after a failure whose text (possibly empty) is in error_text.
int run_game(const LaunchOptions& options);

// The same on a given device, which run_game owns and deletes.
int run_game(const LaunchOptions& options, Tesk::Device3D* device);
