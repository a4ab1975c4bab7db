#pragma once

// PNG row filters undone, one row at a time.

#include <cstddef>
#include <cstdint>

namespace mirel {

// Of a (left), b (above) and c (above left), the one nearest to
// p = a + b - c, ties going to a, then to b.
inline uint8_t paethPredictor(int a, int b, int c) {
    int pa = b - c < 0 ? c - b : b - c;                 // |p - a|
    int pb = a - c < 0 ? c - a : a - c;                 // |p - b|
    int pc = a + b - 2 * c < 0 ? 2 * c - a - b : a + b - 2 * c; // |p - c|
    if (pa <= pb && pa <= pc) return static_cast<uint8_t>(a);
    return static_cast<uint8_t>(pb <= pc ? b : c);
}

// Paeth over one row, byte by byte, for any pixel size: what the vector
// rows must give.
void paethRowPlain(uint8_t* out, const uint8_t* in, const uint8_t* up, size_t rowLength, int bpp);

// Paeth over one row, in vector registers for 3- and 4-byte pixels.
void paethRow(uint8_t* out, const uint8_t* in, const uint8_t* up, size_t rowLength, int bpp);

// Undoes filter type 0 to 4 on one row of rowLength bytes (bpp bytes a
// pixel) read from in; up is the unfiltered row above (zeros above the first
// row). Only rowLength bytes of in and up are read and of out written. out
// may be a separate row or lie at least one byte before in within the same
// buffer (decoding in place); a row is never written ahead of where it is
// read. False for any other filter type, with nothing written.
bool unfilterRow(int filter, uint8_t* out, const uint8_t* in, const uint8_t* up, size_t rowLength, int bpp);

} // namespace mirel
