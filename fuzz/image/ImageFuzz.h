#pragma once

// The body every image fuzz target shares: header, then a load in the
// picture's own format and one converted and resized, then a second load that
// rewinds the source. Pictures too large for the fuzzer's memory limit are
// only read up to their header.

#include <cstddef>
#include <cstdint>
#include <cstring>

#include "mirel/core/Error.h"
#include "mirel/core/MemoryDataSource.h"
#include "mirel/image/Image.h"

namespace fuzzing {

constexpr long MaxPixels = 1 << 18;
constexpr int MaxSide = 1 << 14;

inline void exerciseImage(mirel::Image& image, const uint8_t* data, size_t size) {
    auto* copy = new uint8_t[size + 1];
    if (size) std::memcpy(copy, data, size);
    image.open(new mirel::MemoryDataSource(copy, static_cast<int>(size), true));
    try {
        int width = 0, height = 0, bits = 0, format = 0;
        image.getInfo(&width, &height, &bits, &format);
        if (width > MaxSide || height > MaxSide || static_cast<long>(width) * height > MaxPixels) return;
        image.load(format);
        uint8_t* pixels = nullptr;
        int pixelSize = 0;
        uint32_t* palette = nullptr;
        int paletteBytes = 0;
        image.getData(&pixels, &pixelSize, &palette, &paletteBytes);
        // Touch every byte handed out, so a short block shows under ASan.
        volatile uint8_t sum = 0;
        for (int i = 0; pixels && i < pixelSize; i++) sum = sum + pixels[i];
        for (int i = 0; palette && i < paletteBytes / 4; i++) sum = sum + static_cast<uint8_t>(palette[i]);
        image.load(2, width / 2 + 1, height + 3);
    } catch (const mirel::BaseError&) {}
}

} // namespace fuzzing
