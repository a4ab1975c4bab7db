#pragma once

// The play phase: one frame after another until the window is closed.

#include "app/ClockTime.h"
#include "app/FramePacer.h"
#include "app/LaunchOptions.h"
#include "app/Platform.h"

struct Font;
struct HudFrame;
struct HudState;
struct PlayState;
namespace Tesk {
class Device3D;
}

// Sees the state of every play frame once its HUD is laid out.
class PlayObserver {
public:
    virtual void play_frame(const PlayState& play, const HudState& hud, const HudFrame& frame) = 0;

protected:
    ~PlayObserver() = default;
};

// The clock the play timer reads, the frame pace and an observer; tests give their own.
struct PlayTiming {
    ClockTime (*clock)() = wall_clock;
    double frame_seconds = FramePacer::SixtyHertz; // 0: unpaced
    PlayObserver* observer = nullptr;
};

void play_game(Tesk::Device3D& device, const LaunchOptions& options, Font& font,
               const PlayTiming& timing = PlayTiming());
