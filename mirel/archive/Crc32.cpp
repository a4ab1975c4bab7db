// Slicing-by-8 CRC-32: eight table lookups fold eight input bytes per step,
// instead of one lookup per byte.
#include "mirel/archive/Crc32.h"

#include <cstring>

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
        for (int b = 0; b < 256; b++)
            t.entry[k][b] = (t.entry[k - 1][b] >> 8) ^ t.entry[0][t.entry[k - 1][b] & 0xFF];
    return t;
}

constexpr Crc32Tables Tables = makeTables();

inline uint32_t load32(const uint8_t* p) {
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}

} // namespace

uint32_t crc32(uint32_t crc, const void* data, size_t size) {
    const auto* p = static_cast<const uint8_t*>(data);
    const auto& t = Tables.entry;
    uint32_t c = ~crc;
    for (; size >= Slices; size -= Slices, p += Slices) {
        uint32_t low = load32(p) ^ c;
        uint32_t high = load32(p + 4);
        c = t[7][low & 0xFF] ^ t[6][(low >> 8) & 0xFF] ^ t[5][(low >> 16) & 0xFF] ^ t[4][low >> 24] ^
            t[3][high & 0xFF] ^ t[2][(high >> 8) & 0xFF] ^ t[1][(high >> 16) & 0xFF] ^ t[0][high >> 24];
    }
    for (; size > 0; size--, p++) c = (c >> 8) ^ t[0][(c ^ *p) & 0xFF];
    return ~c;
}

} // namespace mirel
