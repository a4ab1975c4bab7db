#pragma once

// The DEFLATE and zlib decompressing source.

#include <climits>
#include <cstdint>
#include <memory>

#include "mirel/core/CountedRef.h"
#include "mirel/core/DataSource.h"

namespace mirel {

// A data source that decompresses a DEFLATE stream (RFC 1951) read from
// another source, optionally behind a zlib header (RFC 1950).
//
// Decoding is lazy: each read decodes just enough to fill the caller's buffer
// and keeps its place inside a block for the next call. The last window-size
// bytes are kept, in one piece, in a window so back-references can reach
// into earlier calls. Large reads decode straight into the caller's buffer
// and then keep their tail there; small ones (up to 16 KiB) decode behind
// the history in the window and are copied out. A stream that ends within
// one read never needs the window, and never allocates it.
//
// Input is read from the compressed source in blocks of up to InputBlockSize
// bytes with read(buffer, count), and only when the decoder needs more bits to
// go on. A source that sits inside a longer stream (the PNG reader's IDAT
// joiner, an archive member) should answer a block read with the bytes it has
// up to its own boundary (a short read) rather than reading past it; after a
// valid stream's last block the decoder asks for nothing more than the bits
// that follow it (the zlib trailer, for a zlib stream). Stored blocks are
// read from the source straight into the caller's buffer.
//
// No checksum is verified here (neither the Adler-32 trailer nor a ZIP
// CRC-32: the archive reader checks its members' own), and
// decoding stops as soon as the caller has its bytes, so trailing bytes of the
// stream may stay unread.
//
// Decoding allocates nothing but the window, once, at the first read that
// must keep history: the dynamic Huffman tables and the input block live inside
// the object, and the fixed-code tables are built once for the process.
class DataInflater : public DataSource {
public:
    // Takes ownership of the source: it is deleted when the last reference goes.
    DataInflater(DataSource* source, bool zlibHeader);
    // Borrows the source: the caller keeps it alive while the inflater lives.
    DataInflater(DataSource& source, bool zlibHeader);
    // Shares the source.
    DataInflater(const CountedRef<DataSource>& source, bool zlibHeader);
    ~DataInflater() override;
    DataInflater(const DataInflater&) = delete;
    DataInflater& operator=(const DataInflater&) = delete;

    bool canSeek() override { return false; }
    // The next decompressed byte, or -1 when the stream has ended.
    int read() override;
    // Up to count decompressed bytes; fewer only when the stream ends first
    // (possibly 0). count <= 0 returns count. Throws DataInflationError on
    // corrupt data and BaseError "Out of data" when the input runs out early.
    int read(void* buffer, int count) override;
    int length() override { return -1; }
    // Decompressed bytes delivered so far; a stream past 2^31 - 1 bytes
    // stays at that figure rather than turning negative.
    int position() override { return m_delivered < INT_MAX ? static_cast<int>(m_delivered) : INT_MAX; }

    static constexpr int InputBlockSize = 16384; // bytes asked of the source at once

    // Table storage, in 32-bit entries. Roots are wider than the shortest
    // code so most symbols take one lookup; sub-tables sit behind the root.
    // Sized so that every code set, incomplete ones included, fits.
    static constexpr int LiteralRootBits = 11;
    static constexpr int DistanceRootBits = 8;
    static constexpr int CodeLengthRootBits = 7;
    static constexpr int LiteralTableSize = (1 << LiteralRootBits) + 288 * (1 << (15 - LiteralRootBits));
    static constexpr int DistanceTableSize = (1 << DistanceRootBits) + 32 * (1 << (15 - DistanceRootBits));
    static constexpr int CodeLengthTableSize = 1 << CodeLengthRootBits;
    static constexpr int DistanceTableOffset = LiteralTableSize; // from the literal/length table

private:
    // The work lies in one file per job: DataInflater.cpp the stream (reads,
    // blocks in turn, stored blocks, the history), DataInflaterTables.cpp the
    // code tables, DataInflaterFast.cpp the fast loop, and
    // DataInflaterSymbols.cpp bit input and the symbol-at-a-time decoding
    // near the ends of the buffers.
    enum State : int {
        BlockBoundary = 0,
        StoredBlock = 1,
        HuffmanBlock = 2,
        BackReference = 3,
        Stopped = 4,  // invalid block type
        Finished = 5, // end of the final block
    };

    void initialise(bool zlibHeader);
    bool fillInput();
    void ensureBits(int n);
    uint32_t takeBits(int n);
    void topUpBits();
    void startBlock();
    void readBlockHeader();
    void readDynamicTables();
    void useFixedTables();
    uint32_t peekCode(const uint32_t* table, int rootBits, int& used) const;
    uint32_t decodeSlow(const uint32_t* table, int rootBits);
    uint8_t* readDirect(uint8_t* start, uint8_t* end);
    uint8_t* readThroughWindow(uint8_t* out, uint8_t* end);
    uint8_t* copyStored(uint8_t* out, uint8_t* end);
    // The decoders write [out, end); base is where the bytes that lie in
    // one run with out begin (this read's start, or the window's history),
    // and history how many bytes before base, in the window, a reference
    // may still reach.
    uint8_t* decodeFast(uint8_t* out, uint8_t* end, uint8_t* base, int history);
    uint8_t* decodeFastBmi2(uint8_t* out, uint8_t* end, uint8_t* base, int history); // x86 only
    // The body of both; bmi2 is true only in decodeFastBmi2.
    uint8_t* decodeFastLoop(uint8_t* out, uint8_t* end, uint8_t* base, int history, bool bmi2);
    uint8_t* decodeCareful(uint8_t* out, uint8_t* end, uint8_t* base, int history);
    uint8_t* decodeSlowPath(uint8_t* out, uint8_t* end, uint8_t* base, int history);
    uint8_t* copyMatch(uint8_t* out, uint8_t* end, uint8_t* base);
    void takeEndOfBlock();
    void bufferInputBits();
    void keepHistory(const uint8_t* start, int produced);
    void extendHistory(int produced);
    void moveHistoryToFront();
    void clearSlack();

    CountedRef<DataSource> m_source;
    int64_t m_delivered = 0;
    int m_state = BlockBoundary;
    int m_remaining = 0; // bytes left in the stored block or the back-reference
    int m_distance = 0;  // of the back-reference under way
    int m_final = 0;
    int m_windowBits = 15;
    int m_windowSize = 0;
    int m_windowPosition = 0; // end of the history in the window
    int m_windowFill = 0;     // history bytes before it, at most the window size
    // The window size, room for small reads behind it and slack for word
    // copies; allocated by the first read that must keep history: a stream
    // that ends within one read never needs it.
    std::unique_ptr<uint8_t[]> m_window;
    bool m_sourceEnded = false;
    bool m_smallRefill = false; // the next input read follows a stored block

    // Bit input: bits are taken from the least significant end; only the low
    // m_bitCount bits of m_bits are set.
    uint64_t m_bits = 0;
    int m_bitCount = 0;
    int m_inputPosition = 0;
    int m_inputEnd = 0;

    // The current block's tables: the process-wide fixed ones, or the
    // dynamic ones built into this object.
    // The distance table follows at DistanceTableOffset, in both storages.
    const uint32_t* m_literals = nullptr;
    const uint32_t* distances() const { return m_literals + DistanceTableOffset; }
    uint32_t m_tables[LiteralTableSize + DistanceTableSize]; // literal/length, then distance
    uint32_t m_codeLengthTable[CodeLengthTableSize];
    uint8_t m_input[InputBlockSize];
};

} // namespace mirel
