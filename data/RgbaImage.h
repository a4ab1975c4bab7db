#pragma once

// The plain RGBA image the texture painters hand to the PNG writer.

#include <cstdint>
#include <vector>

// An 8-bit RGBA image in memory: `width * height * 4` bytes, rows top first,
// each pixel R, G, B, A. The generator's texture painters fill these and the
// PNG writer encodes them.
struct RgbaImage {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> pixels;
};
