#pragma once

// Bits of the flags word given to the sample and stream loaders. Module
// loading takes the same word and ignores it.
enum : int {
    SoundPositional = 1 << 0, // 3D; there is no 3D placement here, so it plays as 2D
    SoundLoop = 1 << 1,
};

// Every back end answers set_flags with this, in the words of the original layer.
extern const char* const SetFlagsNotImplemented;
