// PNG row filters undone, one row at a time; Paeth in vector registers.

#include "mirel/image/PngRows.h"

#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace mirel {

namespace {

#if defined(__SSE2__)
inline __m128i load4(const uint8_t* p) {
    uint32_t word;
    std::memcpy(&word, p, 4);
    return _mm_unpacklo_epi8(_mm_cvtsi32_si128(static_cast<int>(word)), _mm_setzero_si128());
}

inline __m128i load3(const uint8_t* p) {
    uint32_t word = p[0] | static_cast<uint32_t>(p[1]) << 8 | static_cast<uint32_t>(p[2]) << 16;
    return _mm_unpacklo_epi8(_mm_cvtsi32_si128(static_cast<int>(word)), _mm_setzero_si128());
}

inline uint32_t packed(__m128i lanes) { return static_cast<uint32_t>(_mm_cvtsi128_si32(_mm_packus_epi16(lanes, lanes))); }

inline __m128i abs16(__m128i v) { return _mm_max_epi16(v, _mm_sub_epi16(_mm_setzero_si128(), v)); }

// One pixel of Paeth in 16-bit lanes, a channel a lane; returns the output
// pixel, which is the next pixel's a. With p = a + b - c the three distances
// are |p - a| = |b - c|, |p - b| = |a - c| and |p - c| = |(b - c) + (a - c)|,
// all within -510..510, so 16-bit lanes hold them exactly. The predictor
// takes a unless a distance is smaller than |p - a| (a wins ties), else b
// unless |p - c| is smaller than |p - b| (b wins ties), else c: the two
// greater-than masks below are exactly those two "unless" tests. The sums
// x + a, x + b and x + c are made first and the mask picks one of them, so
// the chain from one pixel's a to the next is only the distances to a, the
// two compares and one select; everything that needs only b, c and x is off
// that chain.
inline __m128i paethPixel(__m128i a, __m128i b, __m128i c, __m128i x) {
    const __m128i low = _mm_set1_epi16(0xFF);
    const __m128i bc = _mm_sub_epi16(b, c);
    const __m128i pa = abs16(bc);
    const __m128i xb = _mm_and_si128(_mm_add_epi16(x, b), low);
    const __m128i xc = _mm_and_si128(_mm_add_epi16(x, c), low);

    const __m128i ac = _mm_sub_epi16(a, c);
    const __m128i pb = abs16(ac);
    const __m128i pc = abs16(_mm_add_epi16(ac, bc));
    const __m128i xa = _mm_and_si128(_mm_add_epi16(x, a), low);

    const __m128i takeC = _mm_cmpgt_epi16(pb, pc);
    const __m128i notA = _mm_cmpgt_epi16(pa, _mm_min_epi16(pb, pc));
    const __m128i xbc = _mm_or_si128(_mm_and_si128(takeC, xc), _mm_andnot_si128(takeC, xb));
    return _mm_or_si128(_mm_and_si128(notA, xbc), _mm_andnot_si128(notA, xa));
}

// Every pixel but the last is loaded and stored as 4 bytes: for 3-byte
// pixels the fourth load byte is the next pixel's (ignored in its lane), and
// the fourth byte stored lands on the next pixel's place, which is written
// again in the next step; in place that byte of the input has already been
// read, since out lies before in. The last pixel moves exactly Bpp bytes, so
// nothing outside the row is touched.
template <int Bpp>
void paethRowSimd(uint8_t* out, const uint8_t* in, const uint8_t* up, size_t rowLength) {
    if (rowLength == 0) return;
    const size_t last = rowLength - Bpp;
    __m128i a = _mm_setzero_si128(), c = _mm_setzero_si128();
    for (size_t i = 0; i < last; i += Bpp) {
        __m128i b = load4(up + i);
        a = paethPixel(a, b, c, load4(in + i));
        uint32_t word = packed(a);
        std::memcpy(out + i, &word, 4);
        c = b;
    }
    __m128i b = Bpp == 4 ? load4(up + last) : load3(up + last);
    uint32_t word = packed(paethPixel(a, b, c, Bpp == 4 ? load4(in + last) : load3(in + last)));
    std::memcpy(out + last, &word, Bpp);
}
#endif

} // namespace

void paethRowPlain(uint8_t* out, const uint8_t* in, const uint8_t* up, size_t rowLength, int bpp) {
    const size_t step = static_cast<size_t>(bpp);
    size_t i = 0;
    for (; i < step && i < rowLength; i++) out[i] = static_cast<uint8_t>(in[i] + up[i]);
    for (; i < rowLength; i++) out[i] = static_cast<uint8_t>(in[i] + paethPredictor(out[i - step], up[i], up[i - step]));
}

void paethRow(uint8_t* out, const uint8_t* in, const uint8_t* up, size_t rowLength, int bpp) {
#if defined(__SSE2__)
    if (bpp == 4) return paethRowSimd<4>(out, in, up, rowLength);
    if (bpp == 3) return paethRowSimd<3>(out, in, up, rowLength);
#endif
    paethRowPlain(out, in, up, rowLength, bpp);
}

bool unfilterRow(int filter, uint8_t* out, const uint8_t* in, const uint8_t* up, size_t rowLength, int bpp) {
    const size_t step = static_cast<size_t>(bpp);
    size_t i = 0;
    switch (filter) {
    case 0:
        std::memmove(out, in, rowLength);
        return true;
    case 1:
        for (; i < step && i < rowLength; i++) out[i] = in[i];
        for (; i < rowLength; i++) out[i] = static_cast<uint8_t>(in[i] + out[i - step]);
        return true;
    case 2:
        for (; i < rowLength; i++) out[i] = static_cast<uint8_t>(in[i] + up[i]);
        return true;
    case 3:
        for (; i < step && i < rowLength; i++) out[i] = static_cast<uint8_t>(in[i] + (up[i] >> 1));
        for (; i < rowLength; i++) out[i] = static_cast<uint8_t>(in[i] + ((out[i - step] + up[i]) >> 1));
        return true;
    case 4:
        paethRow(out, in, up, rowLength, bpp);
        return true;
    default:
        return false;
    }
}

} // namespace mirel
