#pragma once

// PNG row filters undone, one row at a time.

#include <cstddef>
#include <cstdint>

namespace mirel {

// Undoes filter type 0 to 4 on one row of rowLength bytes (bpp bytes a
// pixel) read from in; up is the unfiltered row above (zeros above the first
// row). Only rowLength bytes of in and up are read and of out written. out
// may be a separate row or lie at least one byte before in within the same
// buffer (decoding in place); a row is never written ahead of where it is
// read. False for any other filter type, with nothing written.
bool unfilterRow(int filter, uint8_t* out, const uint8_t* in, const uint8_t* up, size_t rowLength, int bpp);

} // namespace mirel
