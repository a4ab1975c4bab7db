#pragma once

// The layout of the inflater's table entries, which DataInflaterTables.cpp
// builds and the decode loops read, and the symbol counts of the codes.

#include <cstdint>

// Table entries are 32-bit words that carry a whole decoding step:
//   bits 0-5    input bits the step consumes in its own table level: the
//               code and, for a length or a distance, its extra bits, so one
//               shift takes both (a sub-table link: the root's width)
//   bits 8-11   of those, the code's own bits: the extra bits start there
//               (a sub-table link: the sub-table's index width)
//   bits 12-15  kind (none set: no symbol, the data is corrupt)
//   bits 16-31  literal byte, length or distance base, code-length symbol,
//               or the sub-table's offset in the same storage
// Codes are stored bit-reversed, so the table is indexed directly by the
// least significant (first read) bits of the bit buffer.

namespace mirel {
namespace inflate {

constexpr uint32_t KindSubTable = 0x1000;
constexpr uint32_t KindEnd = 0x2000;
constexpr uint32_t KindLength = 0x4000;  // a length; a distance; a run in the code-length table
constexpr uint32_t KindLiteral = 0x8000; // a literal; a length in the code-length table

constexpr int MaxCodeLength = 15;
constexpr int LiteralSymbols = 288;
constexpr int DistanceSymbols = 32;
constexpr int CodeLengthSymbols = 19;
constexpr int MaxDistanceExtra = 13; // extra bits of the farthest distances
// Bits of the longest distance step: a 15-bit code and 13 extra bits.
constexpr int MaxDistanceStep = MaxCodeLength + MaxDistanceExtra;

inline uint32_t lowBits(uint64_t bits, uint32_t n) { return static_cast<uint32_t>(bits & ((uint64_t(1) << n) - 1)); }

constexpr uint32_t StepBitsMask = 63;

inline uint32_t stepBits(uint32_t entry) { return entry & StepBitsMask; }
inline uint32_t codeBits(uint32_t entry) { return (entry >> 8) & 15; }
inline uint32_t extraBits(uint32_t entry) { return stepBits(entry) - codeBits(entry); }
// The length or distance of a whole step, from the bits it took (code first,
// extra bits above): the base plus the extra bits. A step takes at most 28
// bits, so 32 hold them; bit 12 (a sub-table link) is clear in a leaf, so the
// code-bits shift needs no mask beyond the one 32-bit shifts apply anyway.
inline int valueOfStep(uint32_t entry, uint32_t step) {
    return static_cast<int>((entry >> 16) + (step >> ((entry >> 8) & 31)));
}
// The same from the bit buffer as it was before the step and after it. The
// step's bits are the buffer before it less the buffer after it moved back
// up, which reuses the shift count just used and needs no mask.
inline int stepValue(uint32_t entry, uint64_t before, uint64_t after) {
    return valueOfStep(entry, static_cast<uint32_t>(before - (after << stepBits(entry))));
}

} // namespace inflate
} // namespace mirel
