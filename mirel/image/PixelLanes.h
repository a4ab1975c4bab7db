#pragma once

// One 3- or 4-byte pixel moved into the low byte lanes of a vector register, for the row filters.

#include <cstdint>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>

namespace mirel {

inline __m128i pixelBytes4(const uint8_t* p) {
    uint32_t word;
    std::memcpy(&word, p, 4);
    return _mm_cvtsi32_si128(static_cast<int>(word));
}

// Reads exactly three bytes, so a row's last 3-byte pixel is never read past.
inline __m128i pixelBytes3(const uint8_t* p) {
    return _mm_cvtsi32_si128(
        static_cast<int>(p[0] | static_cast<uint32_t>(p[1]) << 8 | static_cast<uint32_t>(p[2]) << 16));
}

} // namespace mirel
#endif
