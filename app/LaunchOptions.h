#pragma once

// The detail levels and the display and sound choices a run starts from.

#include <cstdint>

#include "sound/SoundDriver.h"

enum DetailLevel : int {
    DetailLow = 0,
    DetailMedium = 1,
    DetailFull = 2,
};

// What the player chose at launch: from the command line on Linux, from the
// launcher dialog on Windows. The game only reads it.
struct LaunchOptions {
    uint32_t width = 640;
    uint32_t height = 480;
    uint32_t depth = 32; // bits per pixel, full screen only
    bool fullscreen = false;
    SoundDriver sound_driver = SoundOss;
    DetailLevel detail = DetailFull;
};
