// The Paeth row filter undone: byte by byte, and two pixels at a time in vector registers.

#include "mirel/image/PngPaeth.h"

#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "mirel/image/PixelLanes.h"

namespace mirel {

namespace {

#if defined(__SSE2__)
// A pixel's bytes widened to 16-bit lanes.
inline __m128i load4(const uint8_t* p) { return _mm_unpacklo_epi8(pixelBytes4(p), _mm_setzero_si128()); }
inline __m128i load3(const uint8_t* p) { return _mm_unpacklo_epi8(pixelBytes3(p), _mm_setzero_si128()); }

inline uint32_t packed(__m128i lanes) {
    return static_cast<uint32_t>(_mm_cvtsi128_si32(_mm_packus_epi16(lanes, lanes)));
}

// Paeth without distances. With d = c - b and p = a + b - c, the three
// distances are |p - a| = |d|, |p - b| = |a - c| and |p - c| = |a - (c + d)|.
// The points b, c, c + d, c + 2d step by d, so a loses (one of the other two
// distances is below |d|) exactly when a lies strictly between b and c + 2d =
// 3c - 2b: the open spans of width 2|d| around c and around c + d overlap and
// join to that one span, and when d = 0 it is empty and a wins, as ties
// want. When a loses, b loses to c exactly when a is nearer to c + d than to
// c: with s = c + (c + d), that is 2a > s for d > 0 and 2a < s for d < 0, in
// whole numbers a > floor(s / 2), resp. not a > floor((s - 1) / 2); an equal
// distance keeps b. Every value lies within -510..765, exact in 16-bit lanes.
//
// So per pixel only three compares of a against bounds made from b and c
// decide, and the output is picked from x + a, x + b and x + c (mod 256), the
// last two also made ahead: the chain from one pixel's output to the next is
// compare, and, and-or select, five steps (six in a pair, with the copy of the
// first pixel's output to the high lanes).
struct PaethBounds {
    __m128i low, high; // a strictly between them loses
    __m128i half;      // a above it takes the other of b and c than at or below it
    __m128i atOrBelow; // x + b or x + c: the pick for a losing a at or below half
    __m128i swap;      // (x + b) ^ (x + c): turns one pick into the other
    __m128i x;
};

inline PaethBounds paethBounds(__m128i b, __m128i c, __m128i x) {
    const __m128i byte = _mm_set1_epi16(0xFF);
    const __m128i d = _mm_sub_epi16(c, b);
    const __m128i s = _mm_add_epi16(_mm_add_epi16(c, c), d);
    const __m128i end = _mm_sub_epi16(s, b);      // 3c - 2b
    const __m128i rising = _mm_cmpgt_epi16(c, b); // d > 0
    const __m128i xb = _mm_and_si128(_mm_add_epi16(x, b), byte);
    const __m128i xc = _mm_and_si128(_mm_add_epi16(x, c), byte);
    PaethBounds p;
    p.low = _mm_min_epi16(b, end);
    p.high = _mm_max_epi16(b, end);
    // floor(s / 2) when rising, else floor((s - 1) / 2).
    p.half = _mm_srai_epi16(_mm_add_epi16(s, _mm_andnot_si128(rising, _mm_set1_epi16(-1))), 1);
    p.swap = _mm_xor_si128(xb, xc);
    // Rising: a at or below half is no nearer c + d than c, so b stays; falling: c + d is
    // the lower point and a at or below half is nearer it, so c is taken.
    p.atOrBelow = _mm_xor_si128(xc, _mm_and_si128(rising, p.swap));
    p.x = x;
    return p;
}

// The output pixel for left neighbour a, in the lanes the bounds were made for.
inline __m128i paethPick(__m128i a, const PaethBounds& p) {
    const __m128i loses = _mm_and_si128(_mm_cmpgt_epi16(a, p.low), _mm_cmpgt_epi16(p.high, a));
    const __m128i bOrC = _mm_xor_si128(p.atOrBelow, _mm_and_si128(_mm_cmpgt_epi16(a, p.half), p.swap));
    const __m128i xa = _mm_and_si128(_mm_add_epi16(p.x, a), _mm_set1_epi16(0xFF));
    return _mm_or_si128(_mm_and_si128(loses, bOrC), _mm_andnot_si128(loses, xa));
}

// Two pixels in one register, the first in lanes 0 to 3, the second in 4 to 7.
template <int Bpp>
inline __m128i loadPair(const uint8_t* p) {
    if (Bpp == 4) return _mm_unpacklo_epi8(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(p)), _mm_setzero_si128());
    uint32_t first, second;
    std::memcpy(&first, p, 4);
    std::memcpy(&second, p + Bpp, 4);
    __m128i words =
        _mm_unpacklo_epi32(_mm_cvtsi32_si128(static_cast<int>(first)), _mm_cvtsi32_si128(static_cast<int>(second)));
    return _mm_unpacklo_epi8(words, _mm_setzero_si128());
}

template <int Bpp>
inline void storePair(uint8_t* out, __m128i pair) {
    const __m128i bytes = _mm_packus_epi16(pair, pair);
    if (Bpp == 4) {
        _mm_storel_epi64(reinterpret_cast<__m128i*>(out), bytes);
        return;
    }
    // The first word's fourth byte is the second pixel's place, written next.
    uint32_t first = static_cast<uint32_t>(_mm_cvtsi128_si32(bytes));
    uint32_t second = static_cast<uint32_t>(_mm_cvtsi128_si32(_mm_srli_si128(bytes, 4)));
    std::memcpy(out, &first, 4);
    std::memcpy(out + Bpp, &second, 4);
}

// Pixels go in pairs: the bounds of both are made in one register, then the
// first pixel is picked in the low lanes and, its output copied up, the
// second in the high ones. For 3-byte pixels a pair moves 7 bytes, the last
// of them the next pair's first, which is written again there; in place
// that byte of the input has already been read, since out lies before in.
// The pixels that do not fill such a pair go one at a time with exact moves,
// so nothing outside the row is touched.
template <int Bpp>
void paethRowSimd(uint8_t* out, const uint8_t* in, const uint8_t* up, size_t rowLength) {
    constexpr size_t PairBytes = Bpp + 4; // what a pair loads and stores
    __m128i a = _mm_setzero_si128();
    __m128i above = _mm_setzero_si128(); // the last pair's b, whose high half is the next c
    size_t i = 0;
    for (; i + PairBytes <= rowLength; i += 2 * Bpp) {
        const __m128i b = loadPair<Bpp>(up + i);
        const __m128i c = _mm_castpd_si128(_mm_shuffle_pd(_mm_castsi128_pd(above), _mm_castsi128_pd(b), 1));
        const PaethBounds bounds = paethBounds(b, c, loadPair<Bpp>(in + i));
        const __m128i first = paethPick(a, bounds);
        const __m128i second = paethPick(_mm_unpacklo_epi64(first, first), bounds);
        storePair<Bpp>(out + i, _mm_castpd_si128(_mm_move_sd(_mm_castsi128_pd(second), _mm_castsi128_pd(first))));
        a = _mm_unpackhi_epi64(second, second);
        above = b;
    }
    __m128i c = _mm_unpackhi_epi64(above, above);
    for (; i < rowLength; i += Bpp) {
        const __m128i b = Bpp == 4 ? load4(up + i) : load3(up + i);
        a = paethPick(a, paethBounds(b, c, Bpp == 4 ? load4(in + i) : load3(in + i)));
        uint32_t word = packed(a);
        std::memcpy(out + i, &word, Bpp);
        c = b;
    }
}

#endif

} // namespace

void paethRowPlain(uint8_t* out, const uint8_t* in, const uint8_t* up, size_t rowLength, int bpp) {
    const size_t step = static_cast<size_t>(bpp);
    size_t i = 0;
    for (; i < step && i < rowLength; i++) out[i] = static_cast<uint8_t>(in[i] + up[i]);
    for (; i < rowLength; i++)
        out[i] = static_cast<uint8_t>(in[i] + paethPredictor(out[i - step], up[i], up[i - step]));
}

void paethRow(uint8_t* out, const uint8_t* in, const uint8_t* up, size_t rowLength, int bpp) {
#if defined(__SSE2__)
    if (bpp == 4) return paethRowSimd<4>(out, in, up, rowLength);
    if (bpp == 3) return paethRowSimd<3>(out, in, up, rowLength);
#endif
    paethRowPlain(out, in, up, rowLength, bpp);
}

} // namespace mirel
