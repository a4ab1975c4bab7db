// The inflater's decoding tables, its block and symbol decoding and its reads.

#include "mirel/archive/DataInflater.h"

#include <cstddef>
#include <cstring>

#include "mirel/core/Allocate.h"
#include "mirel/core/Error.h"
#include "mirel/core/ReadBytes.h"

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

namespace {

constexpr uint32_t KindSubTable = 0x1000;
constexpr uint32_t KindEnd = 0x2000;
constexpr uint32_t KindLength = 0x4000;  // a length; a distance; a run in the code-length table
constexpr uint32_t KindLiteral = 0x8000; // a literal; a length in the code-length table

constexpr int MaxCodeLength = 15;
constexpr int LiteralSymbols = 288;
constexpr int DistanceSymbols = 32;
constexpr int CodeLengthSymbols = 19;
constexpr int MaxMatchLength = 258;
// Room the fast loop wants in the output: one whole match plus the overshoot
// of its word copies.
constexpr int CopyOvershoot = 48; // bytes past a match that its word copies may write
constexpr int FastOutputMargin = MaxMatchLength + CopyOvershoot;
constexpr int FastInputMargin = 16;   // bytes two unaligned 64-bit loads may read
constexpr int CarefulInputMargin = 8; // bytes the careful loop's one load per symbol reads
constexpr int HeaderRefill = 64;      // bytes asked of the source for the header after a stored block
constexpr size_t HistorySlack = 24;   // bytes behind the history that a word copy out of it may read
// Reads of up to SmallRead bytes decode into the window behind its history
// and are copied out: there the fast loop may run to the last few bytes
// (a match may pass the read's end into the window's spare room), where a
// read into the caller's buffer must stop FastOutputMargin short of it.
constexpr int SmallRead = 16384;
// Room behind a full history for reads through the window; the history is
// moved to the front when a read would not fit, once per this many bytes.
constexpr int WindowRoom = 65536;
static_assert(SmallRead <= WindowRoom, "a small read fits behind a moved history");
// Literals the fast loop may write in a pass before it looks at the output
// again: it stops this far from the end of a read through the window, so
// only the match under way passes it.
constexpr int LiteralRun = 3;

constexpr uint16_t LengthBase[29] = {3,  4,  5,  6,  7,  8,  9,  10, 11,  13,  15,  17,  19,  23, 27,
                                     31, 35, 43, 51, 59, 67, 83, 99, 115, 131, 163, 195, 227, 258};
constexpr uint8_t LengthExtra[29] = {0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 2, 2, 2,
                                     2, 3, 3, 3, 3, 4, 4, 4, 4, 5, 5, 5, 5, 0};
constexpr uint16_t DistanceBase[30] = {1,    2,    3,    4,    5,    7,    9,    13,    17,    25,
                                       33,   49,   65,   97,   129,  193,  257,  385,   513,   769,
                                       1025, 1537, 2049, 3073, 4097, 6145, 8193, 12289, 16385, 24577};
constexpr uint8_t DistanceExtra[30] = {0, 0, 0, 0, 1, 1, 2, 2,  3,  3,  4,  4,  5,  5,  6,
                                       6, 7, 7, 8, 8, 9, 9, 10, 10, 11, 11, 12, 12, 13, 13};
// Bits of the longest distance step: a 15-bit code and 13 extra bits.
constexpr int MaxDistanceStep = MaxCodeLength + DistanceExtra[29];
// Code-length symbols 16, 17 and 18: runs of the previous length or of zeros.
constexpr uint8_t RepeatBase[3] = {3, 3, 11};
constexpr uint8_t RepeatExtra[3] = {2, 3, 7};
constexpr uint32_t MaxCodeLengthStep = 14; // bits: a 7-bit code and 7 repeat bits
constexpr int RunOvershoot = 7;            // bytes a run stored in words may write past its end
constexpr uint8_t CodeLengthOrder[CodeLengthSymbols] = {16, 17, 18, 0, 8,  7, 9,  6, 10, 5,
                                                        11, 4,  12, 3, 13, 2, 14, 1, 15};

// What each symbol decodes to, with its extra bits but not its code length.
// Length symbols 286 and 287 and distance symbols 30 and 31 may have codes
// but mean nothing.
struct SymbolEntries {
    uint32_t literal[LiteralSymbols];
    uint32_t distance[DistanceSymbols];
    uint32_t codeLength[CodeLengthSymbols];
};

SymbolEntries makeSymbolEntries() {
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

const SymbolEntries Symbols = makeSymbolEntries();

inline uint64_t load64(const uint8_t* p) {
    uint64_t v;
    std::memcpy(&v, p, 8);
#if defined(__BYTE_ORDER__) && __BYTE_ORDER__ == __ORDER_BIG_ENDIAN__
    v = __builtin_bswap64(v);
#endif
    return v;
}

inline void copyWord(uint8_t* to, const uint8_t* from) {
    uint64_t word;
    std::memcpy(&word, from, 8);
    std::memcpy(to, &word, 8);
}

// 16 bytes at once: the widest copy every x86-64 and ARM64 machine has.
inline void copyPair(uint8_t* to, const uint8_t* from) {
    uint8_t pair[16];
    std::memcpy(pair, from, 16);
    std::memcpy(to, pair, 16);
}

// Copies a match that lies wholly in this call's output, in whole 8- or
// 16-byte pieces that may run up to 45 bytes past its end (the fast loop
// keeps that room). The first 24 or 48 bytes go unconditionally, so most
// matches take no loop branch at all (48 rather than 32 bytes took nearly
// half of the copy's mispredicted branches away on text); long ones (runs
// in image data) move 16 bytes a step once the distance allows it. A word
// read from less than 8 bytes back holds distance good bytes and garbage
// behind them; stepping by the distance overwrites the garbage with the
// next word, which repeats the pattern as a byte-wise copy would.
inline void copyWithin(uint8_t* out, size_t distance, size_t length) {
    const uint8_t* from = out - distance;
    uint8_t* const stop = out + length;
    uint64_t word;
    if (distance >= 16) {
        copyPair(out, from);
        copyPair(out + 16, from + 16);
        copyPair(out + 32, from + 32);
        if (length <= 48) return;
        out += 48;
        from += 48;
        do {
            copyPair(out, from);
            out += 16;
            from += 16;
        } while (out < stop);
        return;
    }
    if (distance >= 8) {
        copyWord(out, from);
        copyWord(out + 8, from + 8);
        copyWord(out + 16, from + 16);
        if (length <= 24) return;
        out += 24;
        from += 24;
        do {
            std::memcpy(&word, from, 8);
            std::memcpy(out, &word, 8);
            out += 8;
            from += 8;
        } while (out < stop);
        return;
    }
    if (distance == 1 || distance == 2 || distance == 4) {
        // A period that divides 8 repeats whole in every word: one word of
        // the pattern, stored again and again.
        if (distance == 1) {
            word = 0x0101010101010101ull * from[0];
        } else if (distance == 2) {
            uint16_t pair;
            std::memcpy(&pair, from, 2);
            word = 0x0001000100010001ull * pair;
        } else {
            uint32_t quad;
            std::memcpy(&quad, from, 4);
            word = 0x0000000100000001ull * quad;
        }
        std::memcpy(out, &word, 8);
        std::memcpy(out + 8, &word, 8);
        std::memcpy(out + 16, &word, 8);
        for (out += 24; out < stop; out += 16) {
            std::memcpy(out, &word, 8);
            std::memcpy(out + 8, &word, 8);
        }
        return;
    }
    do {
        std::memcpy(&word, from, 8);
        std::memcpy(out, &word, 8);
        out += distance;
        from += distance;
    } while (out < stop);
}

// Copies a match from the history (another buffer) in 8-byte words; reads and
// writes may run up to 23 bytes past its end, which its slack and the
// fast loop's output room allow.
inline void copyFromHistory(uint8_t* out, const uint8_t* from, int length) {
    uint8_t* const stop = out + length;
    copyWord(out, from);
    copyWord(out + 8, from + 8);
    copyWord(out + 16, from + 16);
    if (length <= 24) return;
    out += 24;
    from += 24;
    do {
        uint64_t word;
        std::memcpy(&word, from, 8);
        std::memcpy(out, &word, 8);
        out += 8;
        from += 8;
    } while (out < stop);
}

inline uint32_t lowBits(uint64_t bits, uint32_t n) { return static_cast<uint32_t>(bits & ((uint64_t(1) << n) - 1)); }

constexpr uint32_t StepBitsMask = 63;

// The entry of a code of codeLength bits (at its table level) for what, one
// of SymbolEntries, whose low bits hold the extra bits that follow the code.
inline uint32_t codeEntry(uint32_t what, int codeLength) {
    return what + uint32_t(codeLength) + (uint32_t(codeLength) << 8);
}
// A slot no code reaches, in a level of width index bits.
inline uint32_t emptyEntry(int width) { return uint32_t(width) | uint32_t(width) << 8; }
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

DataInflater::DataInflater(DataSource* source, bool zlibHeader) : m_source(source) { initialise(zlibHeader); }

DataInflater::DataInflater(DataSource& source, bool zlibHeader) : m_source(CountedRef<DataSource>::borrow(&source)) {
    initialise(zlibHeader);
}

DataInflater::DataInflater(const CountedRef<DataSource>& source, bool zlibHeader) : m_source(source) {
    initialise(zlibHeader);
}

DataInflater::~DataInflater() = default;

void DataInflater::initialise(bool zlibHeader) {
    m_delivered = 0;
    m_windowBits = 15;
    if (!m_source) m_sourceEnded = true;
    if (zlibHeader) {
        uint32_t cmf = takeBits(8);
        if ((cmf & 0x0F) != 8) throw DataInflationError("Invalid data compression method");
        m_windowBits = int(cmf >> 4) + 8;
        if (m_windowBits > 15) throw DataInflationError("Invalid window size");
        uint32_t flg = takeBits(8);
        if (flg & 0x20) throw DataInflationError("Compressed data uses dictionary (unsupported)");
        if ((cmf * 256 + flg) % 31 != 0) throw DataInflationError("Corrupt compressed data: header checksum mismatch");
    }
    m_state = BlockBoundary;
    m_windowSize = 1 << m_windowBits;
    m_windowPosition = 0;
    m_windowFill = 0;
    m_final = 0;
    m_remaining = 0;
}

int DataInflater::read() {
    uint8_t byte;
    return read(&byte, 1) == 1 ? byte : -1;
}

int DataInflater::read(void* buffer, int count) {
    if (count <= 0) return count;
    uint8_t* const start = static_cast<uint8_t*>(buffer);
    uint8_t* out = start;
    uint8_t* const end = start + count;
    while (out < end && m_state < Stopped) {
        // Stored blocks always go straight to the caller; the window serves
        // small reads once a first read has shown the stream to need it.
        if (m_window && m_state != StoredBlock && end - out <= SmallRead)
            out = readThroughWindow(out, end);
        else
            out = readDirect(out, end);
    }
    int produced = static_cast<int>(out - start);
    m_delivered += produced;
    return produced;
}

// At a block boundary: the end of the stream after the final block, else
// the next block's header.
void DataInflater::startBlock() {
    if (m_final)
        m_state = Finished;
    else
        readBlockHeader();
}

// Decodes into the caller's buffer, then keeps the tail as history.
uint8_t* DataInflater::readDirect(uint8_t* const start, uint8_t* const end) {
    uint8_t* out = start;
    const int history = m_windowFill;
    while (out < end && m_state < Stopped) {
        switch (m_state) {
        case BlockBoundary: startBlock(); break;
        case StoredBlock: out = copyStored(out, end); break;
        case HuffmanBlock:
            while (out < end && m_state == HuffmanBlock) {
                const int input = m_inputEnd - m_inputPosition;
                if (input < CarefulInputMargin)
                    out = decodeSlowPath(out, end, start, history);
                else if (input >= FastInputMargin && end - out >= FastOutputMargin)
                    out = decodeFast(out, end, start, history);
                else
                    out = decodeCareful(out, end, start, history);
            }
            break;
        case BackReference: out = copyMatch(out, end, start); break;
        }
    }
    int produced = static_cast<int>(out - start);
    if (m_state == HuffmanBlock) takeEndOfBlock();
    // Once nothing more can come, or only the rest of a final stored block,
    // no later reference can need the history. Nor while a window's worth
    // or more of a stored block is still to come: that rest replaces the
    // history whole before a reference can reach back, so it starts anew.
    const bool over = m_state >= Stopped || (m_final && (m_state == BlockBoundary || m_state == StoredBlock));
    if (over) return out;
    if (m_state == StoredBlock && m_remaining >= m_windowSize) {
        m_windowPosition = 0;
        m_windowFill = 0;
        return out;
    }
    keepHistory(start, produced);
    return out;
}

// Decodes behind the history in the window and copies the bytes out. It
// stops at a stored block, which goes straight to the caller.
uint8_t* DataInflater::readThroughWindow(uint8_t* const out, uint8_t* const end) {
    const int want = static_cast<int>(end - out);
    if (m_windowPosition + want > m_windowSize + WindowRoom) moveHistoryToFront();
    uint8_t* const start = m_window.get() + m_windowPosition;
    uint8_t* const base = start - m_windowFill; // history and output in one run
    uint8_t* at = start;
    uint8_t* const stop = start + want;
    while (at < stop && m_state < Stopped && m_state != StoredBlock) {
        switch (m_state) {
        case BlockBoundary: startBlock(); break;
        case HuffmanBlock:
            while (at < stop && m_state == HuffmanBlock) {
                const int input = m_inputEnd - m_inputPosition;
                if (input < CarefulInputMargin) {
                    at = decodeSlowPath(at, stop, base, 0);
                } else if (input >= FastInputMargin && stop - at >= LiteralRun) {
                    at = decodeFast(at, stop + FastOutputMargin - LiteralRun, base, 0);
                    if (at > stop) {
                        // The last match ran past the read: the rest of it
                        // is copied again, from the history, by the next.
                        m_remaining = static_cast<int>(at - stop);
                        m_state = BackReference;
                        at = stop;
                    }
                } else {
                    at = decodeCareful(at, stop, base, 0);
                }
            }
            break;
        case BackReference: at = copyMatch(at, stop, base); break;
        }
    }
    if (at == stop && m_state == HuffmanBlock) takeEndOfBlock();
    const int produced = static_cast<int>(at - start);
    std::memcpy(out, start, static_cast<size_t>(produced));
    extendHistory(produced);
    return out + produced;
}

bool DataInflater::fillInput() {
    if (m_sourceEnded) return false;
    // After a stored block read straight from the source, the next read is
    // for a block header: a small one, so that a following stored block is
    // not copied into the input block and out again.
    int want = m_smallRefill ? HeaderRefill : InputBlockSize;
    m_smallRefill = false;
    int got = m_source->read(m_input, want);
    if (got <= 0) {
        m_sourceEnded = true;
        return false;
    }
    m_inputPosition = 0;
    m_inputEnd = got < InputBlockSize ? got : InputBlockSize;
    return true;
}

// Buffers at least n bits (n <= 56) unless the input ends first.
void DataInflater::ensureBits(int n) {
    while (m_bitCount < n) {
        if (m_inputPosition == m_inputEnd && !fillInput()) return;
        m_bits |= uint64_t(m_input[m_inputPosition++]) << m_bitCount;
        m_bitCount += 8;
    }
}

// With eight bytes of input at hand, fills the bit buffer to 56 bits or more
// in one load, so the decodes that follow find their bits without a byte
// loop. Nothing is asked of the source.
void DataInflater::topUpBits() {
    if (m_bitCount >= 32 || m_inputEnd - m_inputPosition < 8) return;
    m_bits |= load64(m_input + m_inputPosition) << m_bitCount;
    m_inputPosition += (63 - m_bitCount) >> 3;
    m_bitCount |= 56;
    m_bits &= (uint64_t(1) << m_bitCount) - 1;
}

uint32_t DataInflater::takeBits(int n) {
    ensureBits(n);
    if (m_bitCount < n) throw BaseError(OutOfData);
    uint32_t value = lowBits(m_bits, uint32_t(n));
    m_bits >>= n;
    m_bitCount -= n;
    return value;
}

void DataInflater::readBlockHeader() {
    m_final = static_cast<int>(takeBits(1));
    uint32_t type = takeBits(2);
    switch (type) {
    case 0: {
        int drop = m_bitCount & 7;
        m_bits >>= drop;
        m_bitCount -= drop;
        uint32_t len = takeBits(16);
        uint32_t nlen = takeBits(16);
        if (nlen != (~len & 0xFFFF)) throw DataInflationError("Corrupt compressed data - invalid stored block length");
        m_remaining = static_cast<int>(len);
        m_state = len ? StoredBlock : BlockBoundary;
        return;
    }
    case 1:
        useFixedTables();
        m_state = HuffmanBlock;
        return;
    case 2:
        readDynamicTables();
        m_state = HuffmanBlock;
        return;
    default: m_state = Stopped; throw DataInflationError("Corrupt compressed data - invalid block type");
    }
}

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

// The entry the buffered bits lead to, and the code bits it takes (for a
// code behind the root whose root bits are not all buffered yet: the link,
// and at least one more bit than the root). Nothing is consumed.
uint32_t DataInflater::peekCode(const uint32_t* table, int rootBits, int& used) const {
    uint32_t entry = table[lowBits(m_bits, uint32_t(rootBits))];
    used = static_cast<int>(codeBits(entry));
    if (!(entry & KindSubTable)) return entry;
    used = rootBits + 1;
    if (m_bitCount < rootBits) return entry;
    const uint32_t width = (entry >> 8) & 15;
    entry = table[(entry >> 16) + lowBits(m_bits >> rootBits, width)];
    used = rootBits + static_cast<int>(codeBits(entry));
    return entry;
}

// One symbol, near the end of the input. Bytes are pulled in only while the
// code found so far is longer than the bits held, so nothing past the last
// code of a stream is asked of the source.
uint32_t DataInflater::decodeSlow(const uint32_t* table, int rootBits) {
    for (;;) {
        int used;
        uint32_t entry = peekCode(table, rootBits, used);
        if (used <= m_bitCount) {
            m_bits >>= used;
            m_bitCount -= used;
            return entry;
        }
        if (m_inputPosition == m_inputEnd && !fillInput()) throw BaseError(OutOfData);
        m_bits |= uint64_t(m_input[m_inputPosition++]) << m_bitCount;
        m_bitCount += 8;
    }
}

// Moves what the input block still holds into the bit buffer, up to 56
// bits or more, without asking the source for more.
void DataInflater::bufferInputBits() {
    while (m_bitCount <= 55 && m_inputPosition < m_inputEnd) {
        m_bits |= uint64_t(m_input[m_inputPosition++]) << m_bitCount;
        m_bitCount += 8;
    }
}

uint8_t* DataInflater::decodeSlowPath(uint8_t* out, uint8_t* end, uint8_t* base, int history) {
    // The few bytes left in the input block go into the bit buffer at once;
    // only the source is asked lazily.
    bufferInputBits();
    uint32_t entry = decodeSlow(m_literals, LiteralRootBits);
    if (entry & KindLiteral) {
        *out++ = static_cast<uint8_t>(entry >> 16);
        return out;
    }
    if (!(entry & KindLength)) {
        if (!(entry & KindEnd)) throw DataInflationError();
        m_state = BlockBoundary;
        return out;
    }
    int length = static_cast<int>(entry >> 16) + static_cast<int>(takeBits(int(extraBits(entry))));
    uint32_t code = decodeSlow(distances(), DistanceRootBits);
    if (!(code & KindLength)) throw DataInflationError();
    int distance = static_cast<int>(code >> 16) + static_cast<int>(takeBits(int(extraBits(code))));
    if (distance > m_windowSize || distance > static_cast<int>(out - base) + history) throw DataInflationError();
    m_remaining = length;
    m_distance = distance;
    m_state = BackReference;
    return copyMatch(out, end, base);
}

// The hot loop: runs while the input holds two whole 64-bit loads and the
// output has room for a whole match, so it checks neither per symbol.
//
// Each pass starts with at least 56 bits buffered and the entry of the next
// code already looked up: the lookup for the symbol after a match is made
// before the match is copied, so its load overlaps the copy.
//
// The bit count is kept as a running difference: whole entries are
// subtracted from it, and only its low 6 bits (at most 63 bits are held, and
// a step consumes at most 28) mean anything. That spares masking the step's
// bit count out of every entry.
#if defined(__GNUC__) && (defined(__x86_64__) || defined(__i386__))
#define MIREL_INFLATE_BMI2 1
#define MIREL_ALWAYS_INLINE inline __attribute__((always_inline))
#else
#define MIREL_INFLATE_BMI2 0
#define MIREL_ALWAYS_INLINE inline
#endif

// Marks the rare side of a branch, so that the common path runs straight
// through: left to itself, the compiler laid out a distance found in the root
// as a jump away and back on every match. Measured 1 to 2% on text and fixed
// codes, with less than half as many jumps taken in the loop.
#if defined(__GNUC__)
#define MIREL_RARELY(condition) __builtin_expect(!!(condition), 0)
#else
#define MIREL_RARELY(condition) (condition)
#endif

#if MIREL_INFLATE_BMI2
// BZHI keeps a step's bits in one instruction, where stepValue spends three.
// It takes its bit count from the entry's low byte, which is the step's
// (bits 6 and 7 are clear).
__attribute__((target("bmi2"))) inline int stepValueBmi2(uint32_t entry, uint64_t before) {
    return valueOfStep(entry, __builtin_ia32_bzhi_si(static_cast<uint32_t>(before), entry));
}
#endif

// A length or a distance in the fast loop, twice a match: BZHI measured 2%
// on text and on fixed codes. The compiler does not choose it by itself, and
// the plain build of the loop cannot take in the BMI2 form: it is left a call
// there, which the plain build never makes.
MIREL_ALWAYS_INLINE int fastStepValue(uint32_t entry, uint64_t before, uint64_t after, bool bmi2) {
#if MIREL_INFLATE_BMI2
    if (bmi2) return stepValueBmi2(entry, before);
#endif
    return stepValue(entry, before, after);
}

MIREL_ALWAYS_INLINE uint8_t* DataInflater::decodeFastLoop(uint8_t* out, uint8_t* end, uint8_t* base, int history,
                                                          bool bmi2) {
    const uint8_t* in = m_input + m_inputPosition;
    const uint8_t* const inEnd = m_input + m_inputEnd;
    uint64_t bits = m_bits;
    uint32_t count = static_cast<uint32_t>(m_bitCount);
    // Both tables from one pointer: the distances sit at DistanceTableOffset.
    const uint32_t* const tables = m_literals;
    const uint32_t* const literals = tables;
    const uint32_t literalMask = (1u << LiteralRootBits) - 1;
    const uint32_t distanceMask = (1u << DistanceRootBits) - 1;
    const int window = m_windowSize;

    // Tops the buffer up to 56 bits or more, reading at most 7 bytes of input.
    auto refill = [&] {
        bits |= load64(in) << (count & StepBitsMask);
        in += 7 - ((count >> 3) & 7);
        count |= 56;
    };
    // Two refills may come between the checks of the input margin.
    static_assert(FastInputMargin >= 8 + 7, "two refills and a load per pass");

    if (inEnd - in < FastInputMargin || end - out < FastOutputMargin) return out;
    refill();
    uint32_t entry = literals[bits & literalMask];
    const uint8_t* const inLimit = inEnd - FastInputMargin;
    uint8_t* const outLimit = end - FastOutputMargin;
    int distance = m_distance;
    // One shift takes a step's code and its extra bits; a length or a
    // distance then comes out of the bits as they were before it. No refill
    // may come between a step and its value: it would fill the top bits the
    // shift cleared, and the value would take them in.
    uint64_t before = bits;
    auto take = [&] {
        before = bits;
        bits >>= entry & StepBitsMask;
        count -= entry;
    };
    while (in <= inLimit && out <= outLimit) {
        // A step is taken before its kind is known: the lookup already
        // says how many bits it has (a sub-table link: the root's width),
        // so the shift need not wait for the branch.
        take();
        if (entry & KindLiteral) {
            // Up to LiteralRun (three) literals without a refill. Of the 56
            // bits held, two literal codes found in the root take at most 22
            // and a third step at most 16 (a length with its extra bits),
            // which leaves the distance lookup 18.
            *out++ = static_cast<uint8_t>(entry >> 16);
            entry = literals[bits & literalMask];
            take();
            if (entry & KindLiteral) {
                *out++ = static_cast<uint8_t>(entry >> 16);
                entry = literals[bits & literalMask];
                take();
                if (entry & KindLiteral) {
                    *out++ = static_cast<uint8_t>(entry >> 16);
                    // The 23 bits left cover the root: the lookup need
                    // not wait for the refill.
                    entry = literals[bits & literalMask];
                    refill();
                    continue;
                }
            }
        }
        if (MIREL_RARELY(entry & KindSubTable)) {
            entry = literals[(entry >> 16) + lowBits(bits, codeBits(entry))];
            take();
            if (entry & KindLiteral) {
                *out++ = static_cast<uint8_t>(entry >> 16);
                entry = literals[bits & literalMask];
                refill();
                continue;
            }
        }
        if (!(entry & KindLength)) {
            if (!(entry & KindEnd)) throw DataInflationError();
            m_state = BlockBoundary;
            break;
        }
        const int length = fastStepValue(entry, before, bits, bmi2);

        // The distance is looked up from the bits left (14 at the least)
        // before any refill, so its load overlaps it. The distance step (28
        // bits at the most) must leave the root's width for the next lookup,
        // which then overlaps the second refill. So a refill comes first only
        // when fewer bits are held, which a length straight after a refill
        // seldom leaves: measured 1 to 2% on text and fixed codes, and 2%
        // slower on the mixed stream.
        entry = tables[DistanceTableOffset + (bits & distanceMask)];
        if ((count & StepBitsMask) < MaxDistanceStep + LiteralRootBits) refill();
        // A distance in the root is the common case: its kind bit alone
        // tells it from a sub-table link and from a slot no code reaches.
        if (MIREL_RARELY(!(entry & KindLength))) {
            if (!(entry & KindSubTable)) throw DataInflationError();
            bits >>= DistanceRootBits;
            count -= DistanceRootBits;
            entry = tables[DistanceTableOffset + (entry >> 16) + lowBits(bits, codeBits(entry))];
            if (!(entry & KindLength)) throw DataInflationError();
        }
        take();
        distance = fastStepValue(entry, before, bits, bmi2);
        entry = literals[bits & literalMask];
        refill();

        const int produced = static_cast<int>(out - base);
        if (MIREL_RARELY(distance > produced)) {
            // Reaches back into the history of earlier calls (or too far).
            // Wholly inside it, it is a plain word copy from there;
            // otherwise the general copy.
            if (distance > window || distance > produced + history) throw DataInflationError();
            const int back = distance - produced;
            if (length <= back) {
                copyFromHistory(out, m_window.get() + m_windowPosition - back, length);
                out += length;
                continue;
            }
            m_remaining = length;
            m_distance = distance;
            m_state = BackReference;
            out = copyMatch(out, end, base);
            continue;
        }
        if (distance > window) throw DataInflationError();
        // Both are positive: widened unsigned, they cost no sign extension.
        copyWithin(out, static_cast<uint32_t>(distance), static_cast<uint32_t>(length));
        out += static_cast<uint32_t>(length);
    }
    m_distance = distance; // a match that passes a read through the window is finished from it
    count &= StepBitsMask;
    m_inputPosition = static_cast<int>(in - m_input);
    m_bits = bits & ((uint64_t(1) << count) - 1);
    m_bitCount = static_cast<int>(count);
    return out;
}

#if MIREL_INFLATE_BMI2
namespace {
// Machines with BMI2 shift by a register without tying up CL and clear high
// bits in one instruction, which the loop's steps do several times per
// match: measured about 4% on text.
const bool CpuHasBmi2 = [] {
    __builtin_cpu_init();
    return __builtin_cpu_supports("bmi2") != 0;
}();
} // namespace

__attribute__((target("bmi2"))) uint8_t* DataInflater::decodeFastBmi2(uint8_t* out, uint8_t* end, uint8_t* base,
                                                                      int history) {
    return decodeFastLoop(out, end, base, history, true);
}
#endif

uint8_t* DataInflater::decodeFast(uint8_t* out, uint8_t* end, uint8_t* base, int history) {
#if MIREL_INFLATE_BMI2
    if (CpuHasBmi2) return decodeFastBmi2(out, end, base, history);
#endif
    return decodeFastLoop(out, end, base, history, false);
}

// The tail of a read, or of the input block: the output may end at any
// symbol, so every literal and reference is checked against it, and the
// input need only hold the one 64-bit load each symbol starts with.
uint8_t* DataInflater::decodeCareful(uint8_t* out, uint8_t* end, uint8_t* base, int history) {
    const uint8_t* in = m_input + m_inputPosition;
    const uint8_t* const inEnd = m_input + m_inputEnd;
    uint64_t bits = m_bits;
    uint32_t count = static_cast<uint32_t>(m_bitCount);
    const uint32_t literalMask = (1u << LiteralRootBits) - 1;
    const uint32_t distanceMask = (1u << DistanceRootBits) - 1;

    while (out < end && inEnd - in >= CarefulInputMargin) {
        bits |= load64(in) << count;
        in += (63 - count) >> 3;
        count |= 56;

        uint32_t entry = m_literals[bits & literalMask];
        if (entry & KindLiteral) {
            // Up to four literals from the root per refill (11 bits each at
            // most), each against the end of the output. Whatever follows
            // them is decoded after the next refill.
            int run = 0;
            do {
                bits >>= stepBits(entry);
                count -= stepBits(entry);
                *out++ = static_cast<uint8_t>(entry >> 16);
                entry = m_literals[bits & literalMask];
            } while (++run < 4 && out < end && (entry & KindLiteral));
            continue;
        }
        if (MIREL_RARELY(entry & KindSubTable)) {
            bits >>= LiteralRootBits;
            count -= LiteralRootBits;
            entry = m_literals[(entry >> 16) + lowBits(bits, codeBits(entry))];
        }
        uint64_t before = bits;
        bits >>= stepBits(entry);
        count -= stepBits(entry);
        if (entry & KindLiteral) {
            *out++ = static_cast<uint8_t>(entry >> 16);
            continue;
        }
        if (!(entry & KindLength)) {
            if (!(entry & KindEnd)) throw DataInflationError();
            m_state = BlockBoundary;
            break;
        }
        const int length = stepValue(entry, before, bits);

        const uint32_t* const distanceTable = distances();
        entry = distanceTable[bits & distanceMask];
        if (entry & KindSubTable) {
            bits >>= DistanceRootBits;
            count -= DistanceRootBits;
            entry = distanceTable[(entry >> 16) + lowBits(bits, codeBits(entry))];
        }
        before = bits;
        bits >>= stepBits(entry);
        count -= stepBits(entry);
        if (!(entry & KindLength)) throw DataInflationError();
        const int distance = stepValue(entry, before, bits);

        if (distance > m_windowSize || distance > static_cast<int>(out - base) + history) throw DataInflationError();
        if (distance <= out - base && end - out >= length + CopyOvershoot) {
            copyWithin(out, static_cast<uint32_t>(distance), static_cast<uint32_t>(length));
            out += length;
            continue;
        }
        m_remaining = length;
        m_distance = distance;
        m_state = BackReference;
        out = copyMatch(out, end, base); // stops early only when the output is full
    }
    m_inputPosition = static_cast<int>(in - m_input);
    m_bits = bits & ((uint64_t(1) << count) - 1);
    m_bitCount = static_cast<int>(count);
    return out;
}

// Copies as much of the back-reference under way as the output takes. The
// part that lies before this call's output comes from the history; the rest is
// copied forward byte by byte, so an overlapping reference repeats.
uint8_t* DataInflater::copyMatch(uint8_t* out, uint8_t* end, uint8_t* base) {
    int n = m_remaining < end - out ? m_remaining : static_cast<int>(end - out);
    int distance = m_distance;
    int inCall = static_cast<int>(out - base);
    int done = 0;
    if (distance > inCall) {
        int back = distance - inCall;
        done = n < back ? n : back;
        std::memcpy(out, m_window.get() + m_windowPosition - back, static_cast<size_t>(done));
    }
    // Forward in steps of at most the distance: each step reads only bytes
    // already written, so an overlapping reference repeats as it should.
    for (int left = n - done, at = done; left > 0;) {
        int step = left < distance ? left : distance;
        std::memcpy(out + at, out + at - distance, static_cast<size_t>(step));
        at += step;
        left -= step;
    }
    m_remaining -= n;
    if (m_remaining == 0) m_state = HuffmanBlock;
    return out + n;
}

uint8_t* DataInflater::copyStored(uint8_t* out, uint8_t* end) {
    int n = m_remaining < end - out ? m_remaining : static_cast<int>(end - out);
    m_remaining -= n;
    // Whole bytes still in the bit buffer come first (it is byte-aligned here).
    while (n > 0 && m_bitCount >= 8) {
        *out++ = static_cast<uint8_t>(m_bits);
        m_bits >>= 8;
        m_bitCount -= 8;
        n--;
    }
    int buffered = m_inputEnd - m_inputPosition;
    int take = n < buffered ? n : buffered;
    std::memcpy(out, m_input + m_inputPosition, static_cast<size_t>(take));
    m_inputPosition += take;
    out += take;
    n -= take;
    if (n > 0) m_smallRefill = true;
    while (n > 0) {
        int got = m_sourceEnded ? -1 : m_source->read(out, n);
        if (got <= 0) {
            m_sourceEnded = true;
            throw BaseError(OutOfData);
        }
        out += got;
        n -= got;
    }
    if (m_remaining == 0) m_state = BlockBoundary;
    return out;
}

// The caller's buffer is full. When the next code is the block's end and its
// bits are already at hand (buffered, or in the input block), it is taken
// now: a stream read to exactly its length is then seen to be over, without
// asking the source for anything, and keeps no history. The end code is rare
// in its block, so it is often one of the long codes behind the root.
void DataInflater::takeEndOfBlock() {
    bufferInputBits();
    int used;
    const uint32_t entry = peekCode(m_literals, LiteralRootBits, used);
    if (!(entry & KindEnd) || used > m_bitCount) return;
    m_bits >>= used;
    m_bitCount -= used;
    m_state = BlockBoundary;
}

// The history is the run of m_windowFill bytes before m_windowPosition, in
// one piece, so a reference into it is one copy. A read into the caller's
// buffer appends its output (or its last window-size bytes) behind it.
void DataInflater::keepHistory(const uint8_t* start, int produced) {
    if (produced <= 0) return;
    if (!m_window) {
        const size_t bytes = static_cast<size_t>(m_windowSize + WindowRoom + FastOutputMargin) + HistorySlack;
        m_window.reset(allocateArray<uint8_t>(bytes));
    }
    const int size = m_windowSize;
    if (produced >= size) {
        std::memcpy(m_window.get(), start + produced - size, static_cast<size_t>(size));
        m_windowPosition = size;
        m_windowFill = size;
        clearSlack();
        return;
    }
    if (m_windowPosition + produced > size + WindowRoom) moveHistoryToFront();
    std::memcpy(m_window.get() + m_windowPosition, start, static_cast<size_t>(produced));
    extendHistory(produced);
}

// The bytes just written behind the history join it; it keeps at most the
// window size.
void DataInflater::extendHistory(int produced) {
    m_windowPosition += produced;
    m_windowFill = m_windowFill + produced < m_windowSize ? m_windowFill + produced : m_windowSize;
    clearSlack();
}

void DataInflater::moveHistoryToFront() {
    uint8_t* window = m_window.get();
    std::memmove(window, window + m_windowPosition - m_windowFill, static_cast<size_t>(m_windowFill));
    m_windowPosition = m_windowFill;
}

// Word copies out of the history may read HistorySlack bytes past its end; they
// find zeros there rather than bytes the stream never wrote.
void DataInflater::clearSlack() { std::memset(m_window.get() + m_windowPosition, 0, HistorySlack); }

} // namespace mirel
