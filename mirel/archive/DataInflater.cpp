// The inflater as a stream: its reads, where each read's bytes are decoded
// (straight into the caller's buffer, or behind the history in the window),
// the blocks in turn, stored blocks and the history the window keeps.

#include "mirel/archive/DataInflater.h"

#include <cstddef>
#include <cstring>

#include "mirel/archive/InflateEntry.h"
#include "mirel/archive/InflateLoop.h"
#include "mirel/core/Allocate.h"
#include "mirel/core/Error.h"
#include "mirel/core/ReadBytes.h"

namespace mirel {

using namespace inflate;

namespace {

constexpr int HeaderRefill = 64; // bytes asked of the source for the header after a stored block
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
