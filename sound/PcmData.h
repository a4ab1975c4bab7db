#pragma once

// A view of the 16-bit mono samples of a WAV image.

#include <cstdint>

// A view of 16-bit signed little-endian mono samples. The bytes are read one
// at a time, so they need no alignment and the owner may be any buffer.
struct PcmData {
    const uint8_t* bytes = nullptr;
    int frames = 0;
    int rate = 0; // samples per second
};
