#pragma once

// PNG decoding for the generator's tests.

#include <cstdint>
#include <vector>

// libpng decoding for the tests: the header as stored and the pixels as 8-bit
// samples, unexpanded.
namespace datatest {

struct DecodedPng {
    uint32_t width = 0, height = 0;
    int bit_depth = 0, colour_type = 0, interlace = 0, channels = 0;
    std::vector<uint8_t> pixels; // rows top first, `channels` bytes a pixel
};

// Throws std::runtime_error when libpng refuses the data.
DecodedPng decode_png(const std::vector<uint8_t>& bytes);

} // namespace datatest
