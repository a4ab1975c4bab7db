#pragma once

// The play phase: one frame after another until the window is closed.

#include "app/ClockTime.h"
#include "app/FramePacer.h"
#include "app/LaunchOptions.h"
#include "app/Platform.h"

struct Font;
namespace Tesk {
class Device3D;
}

// The clock the play timer reads and the frame pace; tests give their own.
struct PlayTiming {
    ClockTime (*clock)() = wall_clock;
    double frame_seconds = FramePacer::SixtyHertz; // 0: unpaced
};

void play_game(Tesk::Device3D& device, const LaunchOptions& options, Font& font,
               const PlayTiming& timing = PlayTiming());
