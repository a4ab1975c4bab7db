#pragma once

// The Paeth row filter undone: the predictor, a byte-wise row and a vector row.

#include <cstddef>
#include <cstdint>

namespace mirel {

// Of a (left), b (above) and c (above left), the one nearest to
// p = a + b - c, ties going to a, then to b.
inline uint8_t paethPredictor(int a, int b, int c) {
    int pa = b - c < 0 ? c - b : b - c;                         // |p - a|
    int pb = a - c < 0 ? c - a : a - c;                         // |p - b|
    int pc = a + b - 2 * c < 0 ? 2 * c - a - b : a + b - 2 * c; // |p - c|
    if (pa <= pb && pa <= pc) return static_cast<uint8_t>(a);
    return static_cast<uint8_t>(pb <= pc ? b : c);
}

// Paeth over one row, byte by byte, for any pixel size: what the vector
// rows must give.
void paethRowPlain(uint8_t* out, const uint8_t* in, const uint8_t* up, size_t rowLength, int bpp);

// Paeth over one row, in vector registers for 3- and 4-byte pixels. Same
// reads, writes and layouts as unfilterRow in PngRows.h.
void paethRow(uint8_t* out, const uint8_t* in, const uint8_t* up, size_t rowLength, int bpp);

} // namespace mirel
