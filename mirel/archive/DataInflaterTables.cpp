// The inflater's code tables: a dynamic block's code description read and
// its lookup tables built, and the fixed codes' tables, built once.

#include "mirel/archive/DataInflater.h"

#include <cstddef>
#include <cstring>

#include "mirel/archive/InflateEntry.h"
#include "mirel/archive/InflateLoop.h"
#include "mirel/core/Error.h"

namespace mirel {

using namespace inflate;

namespace {

constexpr uint32_t MaxCodeLengthStep = 14; // bits: a 7-bit code and 7 repeat bits
constexpr int RunOvershoot = 7;            // bytes a run stored in words may write past its end
constexpr uint8_t CodeLengthOrder[CodeLengthSymbols] = {16, 17, 18, 0, 8,  7, 9,  6, 10, 5,
                                                        11, 4,  12, 3, 13, 2, 14, 1, 15};
// Code-length symbols 16, 17 and 18: runs of the previous length or of zeros.
constexpr uint8_t RepeatBase[3] = {3, 3, 11};
constexpr uint8_t RepeatExtra[3] = {2, 3, 7};

// What each symbol decodes to, with its extra bits but not its code length.
// Length symbols 286 and 287 and distance symbols 30 and 31 may have codes
// but mean nothing.
struct SymbolEntries {
    uint32_t literal[LiteralSymbols];
    uint32_t distance[DistanceSymbols];
    uint32_t codeLength[CodeLengthSymbols];
};

constexpr uint16_t LengthBase[29] = {3,  4,  5,  6,  7,  8,  9,  10, 11,  13,  15,  17,  19,  23, 27,
                                     31, 35, 43, 51, 59, 67, 83, 99, 115, 131, 163, 195, 227, 258};
constexpr uint8_t LengthExtra[29] = {0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 2, 2, 2,
                                     2, 3, 3, 3, 3, 4, 4, 4, 4, 5, 5, 5, 5, 0};
constexpr uint16_t DistanceBase[30] = {1,    2,    3,    4,    5,    7,    9,    13,    17,    25,
                                       33,   49,   65,   97,   129,  193,  257,  385,   513,   769,
                                       1025, 1537, 2049, 3073, 4097, 6145, 8193, 12289, 16385, 24577};
constexpr uint8_t DistanceExtra[30] = {0, 0, 0, 0, 1, 1, 2, 2,  3,  3,  4,  4,  5,  5,  6,
                                       6, 7, 7, 8, 8, 9, 9, 10, 10, 11, 11, 12, 12, 13, 13};
static_assert(DistanceExtra[29] == MaxDistanceExtra, "the longest distance step is counted right");

constexpr SymbolEntries makeSymbolEntries() {
    SymbolEntries s{};
    for (uint32_t i = 0; i < 256; i++) s.literal[i] = KindLiteral | i << 16;
    s.literal[256] = KindEnd;
    for (int i = 0; i < 29; i++)
        s.literal[257 + i] = KindLength | uint32_t(LengthExtra[i]) | uint32_t(LengthBase[i]) << 16;
    for (int i = 0; i < 30; i++)
        s.distance[i] = KindLength | uint32_t(DistanceExtra[i]) | uint32_t(DistanceBase[i]) << 16;
    // A length is one kind, a run another, so the common case takes one test.
    for (uint32_t i = 0; i < 16; i++) s.codeLength[i] = KindLiteral | i << 16;
    for (uint32_t i = 0; i < 3; i++) s.codeLength[16 + i] = KindLength | RepeatExtra[i] | (16 + i) << 16;
    return s;
}

// The entry of a code of codeLength bits (at its table level) for what, one
// of SymbolEntries, whose low bits hold the extra bits that follow the code.
inline uint32_t codeEntry(uint32_t what, int codeLength) {
    return what + uint32_t(codeLength) + (uint32_t(codeLength) << 8);
}
// A slot no code reaches, in a level of width index bits.
inline uint32_t emptyEntry(int width) { return uint32_t(width) | uint32_t(width) << 8; }

struct ByteReversal {
    uint8_t of[256];
};

constexpr ByteReversal makeByteReversal() {
    ByteReversal t{};
    for (int b = 0; b < 256; b++) {
        int r = 0;
        for (int i = 0; i < 8; i++) r |= ((b >> i) & 1) << (7 - i);
        t.of[b] = static_cast<uint8_t>(r);
    }
    return t;
}

constexpr ByteReversal Reversed = makeByteReversal();

// The 11-bit codes reversed, for the codes that fit a root: one lookup per
// code where two bytes would take two.
constexpr int ShortCodeBits = 11;
static_assert(DataInflater::LiteralRootBits <= ShortCodeBits && DataInflater::DistanceRootBits <= ShortCodeBits &&
                  DataInflater::CodeLengthRootBits <= ShortCodeBits,
              "every root code has a reversal");

struct ShortCodeReversal {
    uint16_t of[1 << ShortCodeBits];
};

constexpr ShortCodeReversal makeShortCodeReversal() {
    ShortCodeReversal t{};
    for (int c = 0; c < (1 << ShortCodeBits); c++)
        t.of[c] = static_cast<uint16_t>(Reversed.of[c & 0xFF] << 3 | Reversed.of[c >> 8] >> 5);
    return t;
}

constexpr ShortCodeReversal ReversedShort = makeShortCodeReversal();

// The low length bits of code (length <= 15 < 16), in the opposite order.
inline uint32_t reverseBits(uint32_t code, int length) {
    uint32_t r = uint32_t(Reversed.of[code & 0xFF]) << 8 | Reversed.of[(code >> 8) & 0xFF];
    return r >> (16 - length);
}

const SymbolEntries Symbols = makeSymbolEntries();

// The number of symbols of each length, 0 to 15.
void countLengths(const uint8_t* lengths, int symbolCount, int* count) {
    // Four counters per length: runs of one length (zeros, mostly) would
    // otherwise make every increment wait for the one before.
    int lanes[4][MaxCodeLength + 1] = {};
    int s = 0;
    for (; s + 4 <= symbolCount; s += 4) {
        lanes[0][lengths[s]]++;
        lanes[1][lengths[s + 1]]++;
        lanes[2][lengths[s + 2]]++;
        lanes[3][lengths[s + 3]]++;
    }
    for (; s < symbolCount; s++) lanes[0][lengths[s]]++;
    for (int len = 0; len <= MaxCodeLength; len++)
        count[len] = lanes[0][len] + lanes[1][len] + lanes[2][len] + lanes[3][len];
}

// Builds a lookup table for a canonical code: a root of 2^rootBits entries,
// then one level of sub-tables for longer codes, each just wide enough for
// the codes that share its root prefix. An empty slot (an incomplete code)
// keeps kind 0 and consumes the width of its level, so a stream that ends
// inside it reads as out of data, and one that does not as corrupt.
//
// The root is filled the way it is indexed: a code of length L sits at its
// reversed code, below 2^L, and the table is doubled (its first half copied
// into the second) on the way from one length to the next, which repeats
// each entry at every index that ends in its code. Small blocks, whose codes
// are many and short, pay a few block copies instead of a store per slot.
//
// count holds the number of symbols of each length (the code-length decoder
// counts them as it goes); the build uses it up.
void buildTable(const uint8_t* lengths, int symbolCount, int* count, const uint32_t* entries, uint32_t* table,
                int rootBits, int capacity) {
    // The code space left at each length, and where each length's symbols
    // start in the sorted list, in one pass.
    int left = 1;
    int offset[MaxCodeLength + 2];
    offset[1] = 0;
    for (int len = 1; len <= MaxCodeLength; len++) {
        left = left * 2 - count[len];
        if (left < 0) throw DataInflationError(); // over-subscribed
        offset[len + 1] = offset[len] + count[len];
    }

    const uint32_t rootSize = 1u << rootBits;
    int used = offset[MaxCodeLength + 1];
    if (used == 0) {
        for (uint32_t i = 0; i < rootSize; i++) table[i] = emptyEntry(rootBits); // every lookup finds an empty slot
        return;
    }
    // Eight lengths at a time: a text block's unused symbols come in long
    // runs (controls, bytes above 127), which one test passes over, and the
    // eight of a group take no loop branch.
    uint16_t sorted[LiteralSymbols];
    constexpr int Group = 8;
    int s = 0;
    for (; s + Group <= symbolCount; s += Group) {
        uint64_t group;
        std::memcpy(&group, lengths + s, Group);
        if (group == 0) continue;
        for (int k = s; k < s + Group; k++)
            if (lengths[k]) sorted[offset[lengths[k]]++] = static_cast<uint16_t>(k);
    }
    for (; s < symbolCount; s++)
        if (lengths[s]) sorted[offset[lengths[s]]++] = static_cast<uint16_t>(s);

    int maxLength = MaxCodeLength;
    while (count[maxLength] == 0) maxLength--;

    int minLength = 1;
    while (count[minLength] == 0) minLength++;

    // The root filled so far: its first 2^filled entries are final for every
    // code up to that length.
    int filled = minLength < rootBits ? minLength : rootBits;
    for (uint32_t i = 0; i < (1u << filled); i++) table[i] = emptyEntry(rootBits);
    auto growRoot = [&](int bits) {
        for (; filled < bits; filled++) std::memcpy(table + (1u << filled), table, sizeof(uint32_t) << filled);
    };

    // Codes that fit the root, one length at a time: the sorted symbols of a
    // length take consecutive codes, so the inner loop only stores.
    uint32_t code = 0; // canonical code, most significant bit first
    int i = 0;         // next symbol in sorted
    const int rootTop = maxLength < rootBits ? maxLength : rootBits;
    for (int len = minLength; len <= rootTop; len++) {
        growRoot(len);
        const uint32_t lengthBits = codeEntry(0, len);
        const int unused = ShortCodeBits - len; // code < 2^len: the reversal's low bits are 0
        for (const int stop = i + count[len]; i < stop; i++, code++)
            table[ReversedShort.of[code] >> unused] = entries[sorted[i]] + lengthBits;
        code <<= 1;
    }
    growRoot(rootBits);

    uint32_t next = rootSize; // where the next sub-table goes
    uint32_t prefix = ~0u;    // root index of the sub-table being filled
    uint32_t subStart = 0;
    uint32_t subSize = 0;
    int codeLength = rootBits + 1; // the root loop left code counted in codes of this length
    for (; i < used; i++) {
        int s = sorted[i];
        int len = lengths[s];
        code <<= len - codeLength;
        codeLength = len;
        uint32_t reversed = reverseBits(code, len);
        code++;

        uint32_t root = reversed & (rootSize - 1);
        if (root != prefix) {
            // Widen the sub-table until the codes still to place from this
            // length on fill it (or the longest length is reached).
            int width = len - rootBits;
            int room = 1 << width;
            while (width + rootBits < maxLength) {
                room -= count[width + rootBits];
                if (room <= 0) break;
                width++;
                room <<= 1;
            }
            subSize = 1u << width;
            if (next + subSize > uint32_t(capacity)) throw DataInflationError();
            for (uint32_t at = 0; at < subSize; at++) table[next + at] = emptyEntry(width);
            table[root] = KindSubTable | uint32_t(width) << 8 | uint32_t(rootBits) | next << 16;
            prefix = root;
            subStart = next;
            next += subSize;
        }
        int rest = len - rootBits;
        uint32_t entry = codeEntry(entries[s], rest);
        for (uint32_t at = reversed >> rootBits; at < subSize; at += 1u << rest) table[subStart + at] = entry;
        count[len]--;
    }
}

// The fixed codes of RFC 1951, built once for the whole process. The
// distance table sits where it does in an inflater's own storage, so the
// fast loop reaches both tables from one pointer.
struct FixedTables {
    uint32_t literal[DataInflater::DistanceTableOffset];
    uint32_t distance[1 << DataInflater::DistanceRootBits];
};
static_assert(offsetof(FixedTables, distance) == DataInflater::DistanceTableOffset * sizeof(uint32_t),
              "the fixed distance table lies where distances() looks");

FixedTables makeFixedTables() {
    FixedTables t;
    uint8_t lengths[LiteralSymbols + DistanceSymbols];
    int i = 0;
    for (; i < 144; i++) lengths[i] = 8;
    for (; i < 256; i++) lengths[i] = 9;
    for (; i < 280; i++) lengths[i] = 7;
    for (; i < 288; i++) lengths[i] = 8;
    for (; i < 288 + 32; i++) lengths[i] = 5;
    // Every fixed code fits its root: no sub-tables.
    int count[MaxCodeLength + 1];
    countLengths(lengths, LiteralSymbols, count);
    buildTable(lengths, LiteralSymbols, count, Symbols.literal, t.literal, DataInflater::LiteralRootBits,
               1 << DataInflater::LiteralRootBits);
    countLengths(lengths + LiteralSymbols, DistanceSymbols, count);
    buildTable(lengths + LiteralSymbols, DistanceSymbols, count, Symbols.distance, t.distance,
               DataInflater::DistanceRootBits, 1 << DataInflater::DistanceRootBits);
    return t;
}

const FixedTables& fixedTables() {
    static const FixedTables tables = makeFixedTables();
    return tables;
}

} // namespace

void DataInflater::useFixedTables() { m_literals = fixedTables().literal; }

void DataInflater::readDynamicTables() {
    // HLIT is at most 288 and HDIST at most 32 by their widths.
    int literals = static_cast<int>(takeBits(5)) + 257;
    int distances = static_cast<int>(takeBits(5)) + 1;
    int codeLengths = static_cast<int>(takeBits(4)) + 4;

    // Every length below total is written by the loops below before the
    // tables are built, so only the code-length code's own lengths start at 0.
    uint8_t lengths[LiteralSymbols + DistanceSymbols + RunOvershoot];
    std::memset(lengths, 0, CodeLengthSymbols);
    for (int i = 0; i < codeLengths; i++) lengths[CodeLengthOrder[i]] = static_cast<uint8_t>(takeBits(3));
    int codeCount[MaxCodeLength + 1];
    countLengths(lengths, CodeLengthSymbols, codeCount);
    buildTable(lengths, CodeLengthSymbols, codeCount, Symbols.codeLength, m_codeLengthTable, CodeLengthRootBits,
               CodeLengthTableSize);

    const int total = literals + distances;
    // Every length written is the previous one for the next run: a run
    // repeats lengths[at - 1], and none is there while at is 0.
    int at = 0;
    // The lengths are counted as they are decoded, the literal/length and
    // distance ones together: the distance code's few are counted apart
    // later and taken off.
    int lengthCount[MaxCodeLength + 1] = {};

    // While eight bytes of input are at hand, the lengths come from a local
    // bit buffer topped up by one load whenever a symbol might not fit, and
    // a run takes its code and repeat bits in one shift and is stored in
    // whole words (lengths has room for the overshoot; later lengths
    // overwrite it). Bits above count are the input that follows, so or-ing
    // the next load over them changes nothing. Anything out of the ordinary
    // (a corrupt code, a run that does not fit) is left, unconsumed, to the
    // careful loop after it.
    const uint8_t* in = m_input + m_inputPosition;
    const uint8_t* const inEnd = m_input + m_inputEnd;
    uint64_t bits = m_bits;
    uint32_t count = static_cast<uint32_t>(m_bitCount);
    constexpr uint32_t CodeLengthMask = (1u << CodeLengthRootBits) - 1;
    auto takeLength = [&](uint32_t entry) {
        lengths[at++] = static_cast<uint8_t>(entry >> 16);
        lengthCount[entry >> 16]++;
        bits >>= stepBits(entry);
        count -= stepBits(entry);
    };
    while (at < total) {
        if (count < MaxCodeLengthStep) {
            if (inEnd - in < 8) break;
            bits |= load64(in) << count;
            in += (63 - count) >> 3;
            count |= 56;
        }
        const uint32_t entry = m_codeLengthTable[bits & CodeLengthMask];
        const uint32_t step = stepBits(entry);
        if (entry & KindLiteral) {
            takeLength(entry);
            // A length's code takes at most 7 bits, so the bits held for
            // this step still cover the next code if it is a length too.
            const uint32_t second = m_codeLengthTable[bits & CodeLengthMask];
            if (at < total && (second & KindLiteral)) takeLength(second);
            continue;
        }
        if (!(entry & KindLength)) break;
        const int symbol = static_cast<int>(entry >> 16);
        if (symbol == 16 && at == 0) break;
        const int repeat = RepeatBase[symbol - 16] + static_cast<int>(lowBits(bits, step) >> codeBits(entry));
        if (at + repeat > total) break;
        const int value = symbol == 16 ? lengths[at - 1] : 0;
        const uint64_t run = uint64_t(value) * 0x0101010101010101u;
        for (int n = 0; n < repeat; n += 8) std::memcpy(lengths + at + n, &run, 8);
        lengthCount[value] += repeat;
        at += repeat;
        bits >>= step;
        count -= step;
    }
    m_bits = bits & ((uint64_t(1) << count) - 1); // count is at most 63
    m_bitCount = static_cast<int>(count);
    m_inputPosition = static_cast<int>(in - m_input);

    while (at < total) {
        topUpBits(); // a symbol and its repeat bits take at most 14
        uint32_t entry = decodeSlow(m_codeLengthTable, CodeLengthRootBits);
        if (!(entry & (KindLiteral | KindLength))) throw DataInflationError();
        int symbol = static_cast<int>(entry >> 16);
        if (symbol < 16) {
            lengths[at++] = static_cast<uint8_t>(symbol);
            lengthCount[symbol]++;
            continue;
        }
        if (symbol == 16 && at == 0) throw DataInflationError();
        const int repeat = RepeatBase[symbol - 16] + static_cast<int>(takeBits(RepeatExtra[symbol - 16]));
        const int value = symbol == 16 ? lengths[at - 1] : 0;
        if (at + repeat > total) throw DataInflationError();
        std::memset(lengths + at, value, static_cast<size_t>(repeat));
        lengthCount[value] += repeat;
        at += repeat;
    }
    countLengths(lengths + literals, distances, codeCount);
    for (int len = 0; len <= MaxCodeLength; len++) lengthCount[len] -= codeCount[len];
    buildTable(lengths, literals, lengthCount, Symbols.literal, m_tables, LiteralRootBits, LiteralTableSize);
    buildTable(lengths + literals, distances, codeCount, Symbols.distance, m_tables + DistanceTableOffset,
               DistanceRootBits, DistanceTableSize);
    m_literals = m_tables;
}

} // namespace mirel
