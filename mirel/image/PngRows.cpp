// PNG row filters undone, one row at a time; Sub, Up and Average in vector registers.

#include "mirel/image/PngRows.h"

#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "mirel/image/PixelLanes.h"
#include "mirel/image/PngPaeth.h"

namespace mirel {

namespace {

#if defined(__SSE2__)
// Sub and Average in byte lanes, a pixel per step, with the same moves as
// Paeth's single pixels: 4 bytes in and out but for the row's last pixel,
// which moves exactly Bpp. A 3-byte pixel's fourth lane carries the next
// pixel's bytes through sums that no other lane sees, and its store lands
// where the next step writes.
template <int Bpp>
inline void storeBytes(uint8_t* out, __m128i pixel, bool last) {
    uint32_t word = static_cast<uint32_t>(_mm_cvtsi128_si32(pixel));
    std::memcpy(out, &word, last ? Bpp : 4);
}

template <int Bpp>
void subRowSimd(uint8_t* out, const uint8_t* in, size_t rowLength) {
    if (rowLength == 0) return;
    const size_t last = rowLength - Bpp;
    __m128i a = _mm_setzero_si128();
    for (size_t i = 0; i < last; i += Bpp) {
        a = _mm_add_epi8(a, pixelBytes4(in + i));
        storeBytes<Bpp>(out + i, a, false);
    }
    a = _mm_add_epi8(a, Bpp == 4 ? pixelBytes4(in + last) : pixelBytes3(in + last));
    storeBytes<Bpp>(out + last, a, true);
}

// floor((a + b) / 2) is the rounded-up byte average less the low bit of
// a ^ b; adding x before taking that bit off keeps the chain to three steps.
inline __m128i averagePixel(__m128i a, __m128i b, __m128i x) {
    const __m128i lowBit = _mm_and_si128(_mm_xor_si128(a, b), _mm_set1_epi8(1));
    return _mm_sub_epi8(_mm_add_epi8(x, _mm_avg_epu8(a, b)), lowBit);
}

template <int Bpp>
void averageRowSimd(uint8_t* out, const uint8_t* in, const uint8_t* up, size_t rowLength) {
    if (rowLength == 0) return;
    const size_t last = rowLength - Bpp;
    __m128i a = _mm_setzero_si128();
    for (size_t i = 0; i < last; i += Bpp) {
        a = averagePixel(a, pixelBytes4(up + i), pixelBytes4(in + i));
        storeBytes<Bpp>(out + i, a, false);
    }
    a = Bpp == 4 ? averagePixel(a, pixelBytes4(up + last), pixelBytes4(in + last))
                 : averagePixel(a, pixelBytes3(up + last), pixelBytes3(in + last));
    storeBytes<Bpp>(out + last, a, true);
}

// No byte depends on another: 16 at a time. In place the store lands on
// input bytes this step has already loaded, since out lies before in.
size_t upRowSimd(uint8_t* out, const uint8_t* in, const uint8_t* up, size_t rowLength) {
    constexpr size_t Step = 16;
    size_t i = 0;
    for (; i + Step <= rowLength; i += Step) {
        const __m128i x = _mm_loadu_si128(reinterpret_cast<const __m128i*>(in + i));
        const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(up + i));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + i), _mm_add_epi8(x, b));
    }
    return i;
}
#endif

void subRow(uint8_t* out, const uint8_t* in, size_t rowLength, int bpp) {
#if defined(__SSE2__)
    if (bpp == 4) return subRowSimd<4>(out, in, rowLength);
    if (bpp == 3) return subRowSimd<3>(out, in, rowLength);
#endif
    const size_t step = static_cast<size_t>(bpp);
    size_t i = 0;
    for (; i < step && i < rowLength; i++) out[i] = in[i];
    for (; i < rowLength; i++) out[i] = static_cast<uint8_t>(in[i] + out[i - step]);
}

void upRow(uint8_t* out, const uint8_t* in, const uint8_t* up, size_t rowLength) {
    size_t i = 0;
#if defined(__SSE2__)
    i = upRowSimd(out, in, up, rowLength);
#endif
    for (; i < rowLength; i++) out[i] = static_cast<uint8_t>(in[i] + up[i]);
}

void averageRow(uint8_t* out, const uint8_t* in, const uint8_t* up, size_t rowLength, int bpp) {
#if defined(__SSE2__)
    if (bpp == 4) return averageRowSimd<4>(out, in, up, rowLength);
    if (bpp == 3) return averageRowSimd<3>(out, in, up, rowLength);
#endif
    const size_t step = static_cast<size_t>(bpp);
    size_t i = 0;
    for (; i < step && i < rowLength; i++) out[i] = static_cast<uint8_t>(in[i] + (up[i] >> 1));
    for (; i < rowLength; i++) out[i] = static_cast<uint8_t>(in[i] + ((out[i - step] + up[i]) >> 1));
}

} // namespace

bool unfilterRow(int filter, uint8_t* out, const uint8_t* in, const uint8_t* up, size_t rowLength, int bpp) {
    switch (filter) {
    case 0:
        // An empty row may come with null pointers, which memmove must not see.
        if (rowLength > 0) std::memmove(out, in, rowLength);
        return true;
    case 1: subRow(out, in, rowLength, bpp); return true;
    case 2: upRow(out, in, up, rowLength); return true;
    case 3: averageRow(out, in, up, rowLength, bpp); return true;
    case 4: paethRow(out, in, up, rowLength, bpp); return true;
    default: return false;
    }
}

} // namespace mirel
