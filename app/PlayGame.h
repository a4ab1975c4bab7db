#pragma once

#include "app/LaunchOptions.h"

namespace Tesk {
class Device3D;
}

// The play phase: one frame after another until the window is closed.
void play_game(Tesk::Device3D& device, const LaunchOptions& options);
