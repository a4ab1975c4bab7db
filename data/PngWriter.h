#pragma once

// Writes generated images as PNG files in memory.

#include <cstdint>
#include <vector>

#include "data/GeneratorError.h"
#include "data/RgbaImage.h"

namespace datagen {

enum class PngChannels { Rgb, Rgba };

// Encodes the image as an 8-bit, non-interlaced PNG file in memory. Rgb drops
// the alpha channel (model textures are uploaded without it). The output
// carries no time or text chunks, so equal images give equal bytes.
// Throws GeneratorError on an image whose size and pixel count disagree.
std::vector<uint8_t> encode_png(const RgbaImage& image, PngChannels channels);

} // namespace datagen
