// CRC-32 two ways: carry-less multiplication folding 64 bytes per step where
// the processor has it (x86 with PCLMULQDQ), and slicing-by-8 tables, eight
// lookups per eight bytes, everywhere and for the tails.
#include "mirel/archive/Crc32.h"

#include "mirel/core/ReadBytes.h"

#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
#define MIREL_CRC32_CLMUL 1
#include <immintrin.h>
#endif

namespace mirel {

namespace {

constexpr uint32_t Polynomial = 0xEDB88320u; // reflected
constexpr int Slices = 8;

struct Crc32Tables {
    // entry[k][b]: the CRC of byte b followed by k zero bytes.
    uint32_t entry[Slices][256];
};

constexpr Crc32Tables makeTables() {
    Crc32Tables t{};
    for (uint32_t b = 0; b < 256; b++) {
        uint32_t c = b;
        for (int bit = 0; bit < 8; bit++) c = (c & 1) ? (c >> 1) ^ Polynomial : c >> 1;
        t.entry[0][b] = c;
    }
    for (int k = 1; k < Slices; k++)
        for (int b = 0; b < 256; b++) t.entry[k][b] = (t.entry[k - 1][b] >> 8) ^ t.entry[0][t.entry[k - 1][b] & 0xFF];
    return t;
}

constexpr Crc32Tables Tables = makeTables();

// Continues the inverted register c over size bytes with the tables.
uint32_t crcTables(uint32_t c, const uint8_t* p, size_t size) {
    const auto& t = Tables.entry;
    for (; size >= Slices; size -= Slices, p += Slices) {
        uint32_t low = little32(p) ^ c;
        uint32_t high = little32(p + 4);
        c = t[7][low & 0xFF] ^ t[6][(low >> 8) & 0xFF] ^ t[5][(low >> 16) & 0xFF] ^ t[4][low >> 24] ^
            t[3][high & 0xFF] ^ t[2][(high >> 8) & 0xFF] ^ t[1][(high >> 16) & 0xFF] ^ t[0][high >> 24];
    }
    for (; size > 0; size--, p++) c = (c >> 8) ^ t[0][(c ^ *p) & 0xFF];
    return c;
}

#if MIREL_CRC32_CLMUL
// Folding by carry-less multiplication (Intel, "Fast CRC Computation for
// Generic Polynomials Using PCLMULQDQ", 2009): four 128-bit lanes are each
// multiplied by x^512 mod P and added to the next 64 bytes; the lanes are
// then folded into one, to 64 bits, and reduced to 32 by Barrett's method.
// The constants are those powers of x, bit-reflected, for P = 0x104C11DB7.
// Takes the inverted register c and size >= 64, a multiple of 16.
constexpr size_t ClmulMinimum = 64;

#define MIREL_CLMUL_TARGET __attribute__((target("pclmul,sse4.1")))

MIREL_CLMUL_TARGET inline __m128i load(const uint8_t* at) {
    return _mm_loadu_si128(reinterpret_cast<const __m128i*>(at));
}

// x times both halves of k, added to the next 16 bytes.
MIREL_CLMUL_TARGET inline __m128i fold(__m128i x, __m128i k, __m128i next) {
    return _mm_xor_si128(_mm_xor_si128(_mm_clmulepi64_si128(x, k, 0x00), _mm_clmulepi64_si128(x, k, 0x11)), next);
}

MIREL_CLMUL_TARGET uint32_t crcClmul(uint32_t c, const uint8_t* p, size_t size) {
    const __m128i k1k2 = _mm_set_epi64x(0x01c6e41596, 0x0154442bd4);
    const __m128i k3k4 = _mm_set_epi64x(0x00ccaa009e, 0x01751997d0);
    const __m128i k5 = _mm_set_epi64x(0, 0x0163cd6124);
    const __m128i poly = _mm_set_epi64x(0x01f7011641, 0x01db710641);
    const __m128i low32 = _mm_setr_epi32(~0, 0, ~0, 0);

    __m128i x1 = _mm_xor_si128(load(p), _mm_cvtsi32_si128(static_cast<int>(c)));
    __m128i x2 = load(p + 16), x3 = load(p + 32), x4 = load(p + 48);
    p += 64;
    size -= 64;
    for (; size >= 64; p += 64, size -= 64) {
        x1 = fold(x1, k1k2, load(p));
        x2 = fold(x2, k1k2, load(p + 16));
        x3 = fold(x3, k1k2, load(p + 32));
        x4 = fold(x4, k1k2, load(p + 48));
    }
    x1 = fold(x1, k3k4, x2);
    x1 = fold(x1, k3k4, x3);
    x1 = fold(x1, k3k4, x4);
    for (; size >= 16; p += 16, size -= 16) x1 = fold(x1, k3k4, load(p));

    // 128 bits to 64.
    __m128i x = _mm_xor_si128(_mm_srli_si128(x1, 8), _mm_clmulepi64_si128(x1, k3k4, 0x10));
    x = _mm_xor_si128(_mm_clmulepi64_si128(_mm_and_si128(x, low32), k5, 0x00), _mm_srli_si128(x, 4));
    // Barrett reduction to 32 bits.
    __m128i t = _mm_clmulepi64_si128(_mm_and_si128(x, low32), poly, 0x10);
    t = _mm_clmulepi64_si128(_mm_and_si128(t, low32), poly, 0x00);
    return static_cast<uint32_t>(_mm_extract_epi32(_mm_xor_si128(x, t), 1));
}

const bool HaveClmul = __builtin_cpu_supports("pclmul") && __builtin_cpu_supports("sse4.1");
#endif

} // namespace

uint32_t crc32(uint32_t crc, const void* data, size_t size) {
    const auto* p = static_cast<const uint8_t*>(data);
    uint32_t c = ~crc;
#if MIREL_CRC32_CLMUL
    if (HaveClmul && size >= ClmulMinimum) {
        size_t whole = size & ~size_t(15);
        c = crcClmul(c, p, whole);
        p += whole;
        size -= whole;
    }
#endif
    return ~crcTables(c, p, size);
}

uint32_t crc32Tables(uint32_t crc, const void* data, size_t size) {
    return ~crcTables(~crc, static_cast<const uint8_t*>(data), size);
}

} // namespace mirel
