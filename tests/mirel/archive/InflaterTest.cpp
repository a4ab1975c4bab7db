// Tests of the inflater on real zlib, gzip and zopfli streams, read sizes and hand-made streams.

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <zlib.h>

#include "mirel/archive/DataInflater.h"
#include "mirel/core/Error.h"
#include "mirel/core/MemoryDataSource.h"
#include "tests/mirel/archive/ArchiveFixtures.h"
#include "tests/mirel/archive/DeflateWriter.h"

using namespace mirel;
using testarchive::mixedCorpus;
using testarchive::zlibDeflate;
using testdeflate::BitWriter;
using testdeflate::DynamicBlock;
using testdeflate::fixedSymbol;

namespace {

// Hands out at most `step` bytes per block read, as a pipe or a chunked
// container may.
class TrickleSource : public DataSource {
public:
    TrickleSource(const std::vector<uint8_t>& bytes, int step) : m_bytes(bytes), m_step(step) {}
    int read() override { return m_at < m_bytes.size() ? m_bytes[m_at++] : -1; }
    int read(void* buffer, int count) override {
        if (count <= 0) return count;
        if (m_at >= m_bytes.size()) {
            m_readsAtEnd++;
            return -1;
        }
        size_t n = std::min({size_t(count), size_t(m_step), m_bytes.size() - m_at});
        std::memcpy(buffer, m_bytes.data() + m_at, n);
        m_at += n;
        return int(n);
    }
    int readsAtEnd() const { return m_readsAtEnd; }

private:
    const std::vector<uint8_t>& m_bytes;
    int m_step;
    size_t m_at = 0;
    int m_readsAtEnd = 0;
};

// Everything the inflater produces, read in chunks of `chunk` bytes.
std::vector<uint8_t> inflateAll(DataSource& source, bool zlib, int chunk) {
    DataInflater inflater(source, zlib);
    std::vector<uint8_t> out;
    std::vector<uint8_t> buffer(static_cast<size_t>(chunk));
    for (;;) {
        int got = inflater.read(buffer.data(), chunk);
        EXPECT_GE(got, 0);
        if (got <= 0) break;
        out.insert(out.end(), buffer.begin(), buffer.begin() + got);
        if (got < chunk) break;
    }
    EXPECT_EQ(inflater.position(), int(out.size()));
    return out;
}

std::vector<uint8_t> inflateAll(const std::vector<uint8_t>& stream, bool zlib, int chunk) {
    MemoryDataSource source(stream.data(), int(stream.size()), false);
    return inflateAll(source, zlib, chunk);
}

// The raw DEFLATE data of a gzip file (RFC 1952 header skipped).
std::vector<uint8_t> gzipPayload(const std::vector<uint8_t>& gz) {
    if (gz.size() < 18 || gz[0] != 0x1F || gz[1] != 0x8B) return {};
    size_t at = 10;
    uint8_t flags = gz[3];
    if (flags & 4) at += 2 + (gz[at] | gz[at + 1] << 8);
    if (flags & 8)
        while (at < gz.size() && gz[at++]) {}
    if (flags & 16)
        while (at < gz.size() && gz[at++]) {}
    if (flags & 2) at += 2;
    return std::vector<uint8_t>(gz.begin() + long(at), gz.end());
}

const std::vector<uint8_t>& corpus() {
    static const std::vector<uint8_t> data = mixedCorpus(120000, 7);
    return data;
}

} // namespace

// zlib at every level and strategy, raw and with the zlib header, read whole,
// in odd chunks and through a source that trickles its input.
TEST(InflaterRealStreams, ZlibEveryLevelAndStrategy) {
    const int strategies[] = {Z_DEFAULT_STRATEGY, Z_FILTERED, Z_HUFFMAN_ONLY, Z_RLE, Z_FIXED};
    for (int level = 0; level <= 9; level++) {
        for (int strategy : strategies) {
            for (bool zlib : {false, true}) {
                SCOPED_TRACE("level " + std::to_string(level) + " strategy " + std::to_string(strategy) +
                             (zlib ? " zlib" : " raw"));
                std::vector<uint8_t> stream = zlibDeflate(corpus(), level, zlib ? 15 : -15, strategy);
                ASSERT_FALSE(stream.empty());
                EXPECT_EQ(inflateAll(stream, zlib, int(corpus().size()) + 10), corpus());
                EXPECT_EQ(inflateAll(stream, zlib, 7), corpus());
                TrickleSource trickle(stream, 3);
                EXPECT_EQ(inflateAll(trickle, zlib, 4096), corpus());
            }
        }
    }
}

// Reads from the least the fast loop takes (306 bytes) to many KiB:
// references that reach into earlier reads come from the history (whole, or
// partly from it and partly from this read), and each read may end inside a
// match.
TEST(InflaterRealStreams, ReadsOfEverySizeBetween) {
    const int strategies[] = {Z_DEFAULT_STRATEGY, Z_RLE, Z_FIXED};
    const int chunks[] = {281, 282, 305, 306, 310, 1000, 4096, 5000, 40000, 65536};
    for (int strategy : strategies) {
        std::vector<uint8_t> stream = zlibDeflate(corpus(), 9, -15, strategy);
        for (int chunk : chunks) {
            SCOPED_TRACE("strategy " + std::to_string(strategy) + " reads of " + std::to_string(chunk));
            EXPECT_EQ(inflateAll(stream, false, chunk), corpus());
        }
    }
}

// Stored and Huffman blocks in turn, read in sizes that switch between the
// window (small reads) and the caller's buffer (large ones, and every stored
// block): the history must stay whole across the switches and across its
// moves to the window's front.
TEST(InflaterRealStreams, MixedBlocksAndReadSizes) {
    const std::vector<uint8_t>& text = corpus();
    const size_t piece = 9000;
    std::vector<testarchive::DeflatePiece> pieces;
    for (size_t at = 0, n = 0; at < text.size(); at += piece, n++)
        pieces.push_back({std::min(piece, text.size() - at), n % 2 ? 0 : 9});
    const std::vector<uint8_t> stream = testarchive::deflateInPieces(text, pieces);
    ASSERT_FALSE(stream.empty());

    const int sizes[] = {1, 4096, 40000, 300, 16384, 16385, 7, 2000, 16384, 16384, 16384, 70000, 5};
    MemoryDataSource source(stream.data(), int(stream.size()), false);
    DataInflater inflater(source, false);
    std::vector<uint8_t> out, buffer(70000);
    for (size_t k = 0;; k++) {
        const int want = sizes[k % (sizeof sizes / sizeof sizes[0])];
        const int got = inflater.read(buffer.data(), want);
        out.insert(out.end(), buffer.begin(), buffer.begin() + std::max(got, 0));
        if (got < want) break;
    }
    EXPECT_EQ(out, text);
    EXPECT_EQ(inflater.position(), int(text.size()));
}

// A stored block longer than the window, then a Huffman block whose
// references reach up to the window's size back into it: the history the
// stored block leaves must be its last window-size bytes, whatever the
// read size.
TEST(InflaterRealStreams, ReferencesIntoALongStoredBlock) {
    const std::vector<uint8_t>& text = corpus();
    const size_t storedBytes = 50000;
    std::vector<uint8_t> original(text.begin(), text.begin() + 4000);
    original.insert(original.end(), text.begin() + 4000, text.begin() + 4000 + storedBytes);
    // Repeats what lies 32000 back, from inside the stored block.
    const size_t repeatFrom = original.size() - 32000;
    for (size_t i = 0; i < 20000; i++) original.push_back(original[repeatFrom + i]);

    const std::vector<uint8_t> stream =
        testarchive::deflateInPieces(original, {{4000, 9}, {storedBytes, 0}, {20000, 9}});
    ASSERT_FALSE(stream.empty());

    for (int chunk : {7, 1000, 4096, 40000}) {
        SCOPED_TRACE("reads of " + std::to_string(chunk));
        EXPECT_EQ(inflateAll(stream, false, chunk), original);
    }
}

// Runs with a short period, which deflate codes as references of that
// distance overlapping themselves: every period from 1 to 9, long and short.
TEST(InflaterRealStreams, ShortPeriodsRepeat) {
    for (int period = 1; period <= 9; period++) {
        for (size_t run : {size_t(5), size_t(30), size_t(700)}) {
            SCOPED_TRACE("period " + std::to_string(period) + " run " + std::to_string(run));
            std::vector<uint8_t> data;
            for (int piece = 0; piece < 20; piece++) {
                for (size_t i = 0; i < run; i++) data.push_back(uint8_t('a' + (i % size_t(period)) + piece));
                data.push_back(uint8_t(piece * 7)); // breaks the run between pieces
            }
            std::vector<uint8_t> stream = zlibDeflate(data, 9, -15, Z_DEFAULT_STRATEGY);
            EXPECT_EQ(inflateAll(stream, false, int(data.size()) + 1), data);
            EXPECT_EQ(inflateAll(stream, false, 300), data);
        }
    }
}

// Rare bytes among a few common ones get literal codes near the root's 11
// bits, and copies of 11 to 40 bytes from up to 5 000 back get lengths and
// distances with extra bits: the fast loop's runs of literals before a
// reference then use nearly all the bits one refill gives, which a step that
// miscounts them gets wrong.
TEST(InflaterRealStreams, LongLiteralCodesBeforeReferences) {
    std::vector<uint8_t> data;
    uint32_t seed = 12345;
    auto next = [&] {
        seed = seed * 1103515245u + 12345u;
        return seed >> 8;
    };
    while (data.size() < 300000) {
        const uint32_t pick = next() % 100;
        if (pick < 80) {
            data.push_back(uint8_t("etao"[next() % 4]));
        } else if (pick < 92 || data.size() < 5000) {
            data.push_back(uint8_t(next()));
        } else {
            const size_t distance = 5 + next() % 4995;
            const size_t length = 11 + next() % 30;
            for (size_t i = 0; i < length; i++) data.push_back(data[data.size() - distance]);
        }
    }
    for (int level : {1, 6, 9}) {
        SCOPED_TRACE("level " + std::to_string(level));
        std::vector<uint8_t> stream = zlibDeflate(data, level, -15, Z_DEFAULT_STRATEGY);
        EXPECT_EQ(inflateAll(stream, false, int(data.size()) + 1), data);
        EXPECT_EQ(inflateAll(stream, false, 4096), data);
    }
}

// A zlib stream with a 512-byte window: the header's window size is honoured
// and the ring wraps many times.
TEST(InflaterRealStreams, SmallWindow) {
    for (int level : {1, 9}) {
        std::vector<uint8_t> stream = zlibDeflate(corpus(), level, 9, Z_DEFAULT_STRATEGY);
        ASSERT_FALSE(stream.empty());
        EXPECT_EQ(stream[0] >> 4, 1); // CINFO 1: 512 bytes
        EXPECT_EQ(inflateAll(stream, true, 1000), corpus());
        EXPECT_EQ(inflateAll(stream, true, 1), corpus());
    }
}

TEST(InflaterRealStreams, GzipAndZopfli) {
    testarchive::TempDir dir;
    ASSERT_FALSE(dir.path().empty());
    const std::string input = dir.file("corpus.bin");
    ASSERT_TRUE(testarchive::writeFile(input, corpus()));

    struct Tool {
        const char* command; // run with the input file appended
        bool gzipFile;       // payload behind a gzip header
        bool zlib;
    };
    const Tool tools[] = {
        {"gzip -1 -c", true, false},
        {"gzip -9 -c", true, false},
        {"zopfli --i5 -c --deflate", false, false},
        {"zopfli --i5 -c --zlib", false, true},
    };
    for (const Tool& tool : tools) {
        SCOPED_TRACE(tool.command);
        bool ok = false;
        std::vector<uint8_t> out = testarchive::commandOutput(std::string(tool.command) + " '" + input + "'", &ok);
        ASSERT_TRUE(ok);
        std::vector<uint8_t> stream = tool.gzipFile ? gzipPayload(out) : out;
        ASSERT_FALSE(stream.empty());
        EXPECT_EQ(inflateAll(stream, tool.zlib, 65536), corpus());
        EXPECT_EQ(inflateAll(stream, tool.zlib, 7), corpus());
    }
}

// A 100 000-byte stream read 7 bytes at a time gives the bytes of one read.
TEST(InflaterReads, ChunksMatchOneRead) {
    std::vector<uint8_t> data = mixedCorpus(100000, 3);
    std::vector<uint8_t> stream = zlibDeflate(data, 6, -15, Z_DEFAULT_STRATEGY);
    EXPECT_EQ(inflateAll(stream, false, 100000), data);
    EXPECT_EQ(inflateAll(stream, false, 7), data);
}

TEST(InflaterReads, EndOfStream) {
    std::vector<uint8_t> stream = zlibDeflate({'a', 'b', 'c'}, 6, -15, Z_DEFAULT_STRATEGY);
    MemoryDataSource source(stream.data(), int(stream.size()), false);
    DataInflater inflater(source, false);
    EXPECT_FALSE(inflater.canSeek());
    EXPECT_EQ(inflater.length(), -1);
    EXPECT_THROW(inflater.seek(0), DataSourceSeekError);
    uint8_t buffer[8] = {};
    EXPECT_EQ(inflater.read(buffer, 0), 0);
    EXPECT_EQ(inflater.read(buffer, -3), -3);
    EXPECT_EQ(inflater.read(buffer, 8), 3);
    EXPECT_EQ(std::memcmp(buffer, "abc", 3), 0);
    EXPECT_EQ(inflater.read(buffer, 8), 0);
    EXPECT_EQ(inflater.read(), -1);
    EXPECT_EQ(inflater.position(), 3);
}

// One literal, then a back-reference of distance 1 and length 258, read one
// byte per call: the copy goes on across calls from the window.
TEST(InflaterReads, LongOverlappingReferenceAcrossCalls) {
    BitWriter w;
    w.bits(1, 1);
    w.bits(1, 2);
    fixedSymbol(w, 'z');
    fixedSymbol(w, 285); // length 258
    w.code(0, 5);        // distance 1
    fixedSymbol(w, 256);
    std::vector<uint8_t> stream = w.take();
    MemoryDataSource source(stream.data(), int(stream.size()), false);
    DataInflater inflater(source, false);
    int count = 0;
    for (int c; (c = inflater.read()) != -1; count++) ASSERT_EQ(c, 'z');
    EXPECT_EQ(count, 259);
}

// The owning constructor deletes its source; the sharing one leaves it to the
// last reference.
TEST(InflaterReads, SourceOwnership) {
    static int alive = 0;
    struct Counted : MemoryDataSource {
        Counted(const std::vector<uint8_t>& b) : MemoryDataSource(b.data(), int(b.size()), false) { alive++; }
        ~Counted() override { alive--; }
    };
    std::vector<uint8_t> stream = zlibDeflate({'x'}, 6, 15, Z_DEFAULT_STRATEGY);
    {
        DataInflater owner(new Counted(stream), true);
        EXPECT_EQ(alive, 1);
    }
    EXPECT_EQ(alive, 0);
    CountedRef<DataSource> shared(new Counted(stream));
    {
        DataInflater sharer(shared, true);
        EXPECT_EQ(sharer.read(), 'x');
    }
    EXPECT_EQ(alive, 1);
    shared.release();
    EXPECT_EQ(alive, 0);
}

namespace {

struct StreamCase {
    const char* name;
    std::vector<uint8_t> stream;
    bool zlib;
    std::string output;  // expected bytes when error is empty
    std::string error;   // expected message
    bool inflationError; // DataInflationError rather than a plain BaseError
};

std::vector<uint8_t> storedBlock(uint16_t len, uint16_t nlen, const std::string& data, bool final = true) {
    std::vector<uint8_t> s = {uint8_t(final ? 1 : 0), uint8_t(len), uint8_t(len >> 8), uint8_t(nlen),
                              uint8_t(nlen >> 8)};
    for (char c : data) s.push_back(uint8_t(c));
    return s;
}

// A fixed block: the literals, then one back-reference, then the end code.
std::vector<uint8_t> fixedWithReference(const std::string& literals, int lengthSymbol, int distanceSymbol,
                                        uint32_t distanceExtra = 0, int distanceExtraBits = 0,
                                        const std::vector<uint8_t>& prefix = {}) {
    BitWriter w;
    for (uint8_t b : prefix) w.byte(b);
    w.bits(1, 1);
    w.bits(1, 2);
    for (char c : literals) fixedSymbol(w, uint8_t(c));
    fixedSymbol(w, lengthSymbol);
    w.code(uint32_t(distanceSymbol), 5);
    w.bits(distanceExtra, distanceExtraBits);
    fixedSymbol(w, 256);
    return w.take();
}

std::vector<int> lengthsFor(size_t count, std::initializer_list<std::pair<int, int>> set) {
    std::vector<int> lengths(count, 0);
    for (auto [symbol, length] : set) lengths[size_t(symbol)] = length;
    return lengths;
}

std::vector<StreamCase> streamCases() {
    std::vector<StreamCase> cases;
    const std::string corrupt = "Corrupt compressed data";
    const std::string outOfData = "Out of data";

    cases.push_back({"empty stored block", storedBlock(0, 0xFFFF, ""), false, "", "", false});
    cases.push_back({"stored then fixed",
                     [] {
                         std::vector<uint8_t> s = storedBlock(3, 0xFFFC, "abc", false);
                         BitWriter w;
                         w.bits(1, 1);
                         w.bits(1, 2);
                         fixedSymbol(w, 'd');
                         fixedSymbol(w, 256);
                         std::vector<uint8_t> f = w.take();
                         s.insert(s.end(), f.begin(), f.end());
                         return s;
                     }(),
                     false, "abcd", "", false});
    cases.push_back({"stored length check", storedBlock(3, 0x1234, "abc"), false, "",
                     "Corrupt compressed data - invalid stored block length", true});
    cases.push_back(
        {"stored block the input cannot fill", storedBlock(10, 0xFFF5, "abcd"), false, "", outOfData, false});
    cases.push_back({"block type 3", {0x07}, false, "", "Corrupt compressed data - invalid block type", true});
    cases.push_back({"empty input", {}, false, "", outOfData, false});

    // zlib headers
    cases.push_back({"zlib 78 9C", {0x78, 0x9C, 0x03, 0x00}, true, "", "", false});
    cases.push_back({"zlib checksum",
                     {0x78, 0x9D, 0x03, 0x00},
                     true,
                     "",
                     "Corrupt compressed data: header checksum mismatch",
                     true});
    cases.push_back({"zlib window 2^16", {0x88}, true, "", "Invalid window size", true});
    cases.push_back({"zlib method 7", {0x77, 0x01}, true, "", "Invalid data compression method", true});
    cases.push_back(
        {"zlib dictionary", {0x78, 0xBB, 0x03, 0x00}, true, "", "Compressed data uses dictionary (unsupported)", true});

    // references the format does not allow
    cases.push_back({"length symbol 286", fixedWithReference("ab", 286, 0), false, "", corrupt, true});
    cases.push_back({"length symbol 287", fixedWithReference("ab", 287, 0), false, "", corrupt, true});
    cases.push_back({"distance symbol 30", fixedWithReference("ab", 257, 30), false, "", corrupt, true});
    cases.push_back({"distance symbol 31", fixedWithReference("ab", 257, 31), false, "", corrupt, true});
    cases.push_back({"distance before the start", fixedWithReference("ab", 257, 2), false, "", corrupt, true});
    cases.push_back({"distance to the start", fixedWithReference("ab", 257, 1), false, "ababa", "", false});
    {
        // A 256-byte window (CMF 0x08, FLG 0x1D): 300 literals, then a
        // reference 257 bytes back (symbol 16, base 257), then one 256 back
        // (symbol 15: base 193 + 63).
        std::string literals;
        for (int i = 0; i < 300; i++) literals += char('a' + i % 26);
        std::string expected = literals + literals.substr(300 - 256, 3);
        cases.push_back({"distance beyond a small window", fixedWithReference(literals, 257, 16, 0, 7, {0x08, 0x1D}),
                         true, "", corrupt, true});
        cases.push_back({"distance at a small window's edge",
                         fixedWithReference(literals, 257, 15, 63, 6, {0x08, 0x1D}), true, expected, "", false});
    }

    // dynamic blocks
    {
        BitWriter w;
        DynamicBlock block(w, true, lengthsFor(257, {{'a', 1}, {'b', 2}, {256, 2}}), lengthsFor(1, {}));
        block.allLengths();
        for (char c : std::string("abba")) block.literal(c);
        block.literal(256);
        cases.push_back({"literals only, no distance code", w.take(), false, "abba", "", false});
    }
    {
        BitWriter w;
        DynamicBlock block(w, true, lengthsFor(257, {{'x', 1}, {256, 2}}), lengthsFor(2, {{0, 1}}));
        block.allLengths();
        for (int i = 0; i < 3; i++) block.literal('x');
        block.literal(256);
        cases.push_back({"incomplete codes", w.take(), false, "xxx", "", false});
    }
    {
        // A run of the previous length that starts in the literal/length
        // lengths and ends in the distance lengths: each table gets its own
        // share of the run's lengths (all five would over-subscribe length 2).
        BitWriter w;
        DynamicBlock block(w, true, lengthsFor(258, {{'a', 2}, {256, 2}, {257, 2}}), lengthsFor(2, {{0, 2}, {1, 2}}));
        block.lengthSymbol(18);
        w.bits(97 - 11, 7);    // symbols 0-96
        block.lengthSymbol(2); // 'a'
        block.lengthSymbol(18);
        w.bits(138 - 11, 7); // 98-235
        block.lengthSymbol(18);
        w.bits(20 - 11, 7);    // 236-255
        block.lengthSymbol(2); // 256
        block.lengthSymbol(16);
        w.bits(0, 2); // three more: 257 and both distances
        block.literal('a');
        block.literal('a');
        block.literal(257); // length 3
        block.distance(1);  // distance 2
        block.literal(256);
        cases.push_back({"repeat run across into the distance lengths", w.take(), false, "aaaaa", "", false});
    }
    {
        // Lengths 1..14 once each and three of 15: one slot too many at 15.
        std::vector<int> lit(257, 0);
        for (int i = 0; i < 14; i++) lit[size_t(i)] = i + 1;
        lit[14] = lit[15] = lit[256] = 15;
        BitWriter w;
        DynamicBlock block(w, true, lit, lengthsFor(1, {{0, 1}}));
        block.allLengths();
        cases.push_back({"over-subscribed at length 15", w.take(), false, "", corrupt, true});
    }
    {
        // Faults in the code lengths, each at the stream's end and again with
        // plenty of input behind it, which is decoded another way.
        struct LengthFault {
            const char* name;
            const char* paddedName;
            void (*write)(BitWriter&, DynamicBlock&);
        };
        const LengthFault faults[] = {
            {"repeat with no previous length", "repeat with no previous length, input behind",
             [](BitWriter& w, DynamicBlock& block) {
                 block.lengthSymbol(16);
                 w.bits(0, 2);
             }},
            {"repeat past the last length", "repeat past the last length, input behind",
             [](BitWriter& w, DynamicBlock& block) {
                 block.lengthSymbol(1);
                 block.lengthSymbol(18);
                 w.bits(127, 7); // 138 zeros
                 block.lengthSymbol(18);
                 w.bits(127, 7); // 138 more: 277 > 258 lengths
             }},
            {"code-length code with no symbol", "code-length code with no symbol, input behind",
             [](BitWriter& w, DynamicBlock& block) {
                 block.lengthSymbol(1);
                 block.lengthSymbol(8);
                 w.code(19, 5); // the code-length code has codes for 0-18 only
             }},
        };
        for (const LengthFault& fault : faults) {
            for (bool padded : {false, true}) {
                BitWriter w;
                DynamicBlock block(w, true, lengthsFor(257, {{'a', 1}, {256, 1}}), lengthsFor(1, {}));
                fault.write(w, block);
                if (padded)
                    for (int i = 0; i < 8; i++) w.bits(0, 16);
                cases.push_back({padded ? fault.paddedName : fault.name, w.take(), false, "", corrupt, true});
            }
        }
    }
    {
        BitWriter w;
        DynamicBlock block(w, true, lengthsFor(257, {{'a', 1}, {256, 1}}), lengthsFor(1, {}));
        block.allLengths();
        block.literal('a');
        block.literal('a');
        cases.push_back({"input ends inside a block", w.take(), false, "", outOfData, false});
    }
    {
        // Two 11-bit literals, then the widest reference there is: a 15-bit
        // length code with 5 extra bits and a 15-bit distance code with 13.
        // The bits held after the literals do not cover it.
        std::vector<int> lit = lengthsFor(
            286,
            {{'a', 11}, {'b', 11}, {'v', 5}, {'w', 5}, {'x', 5}, {'y', 5}, {'z', 5}, {256, 2}, {284, 15}, {285, 2}});
        std::vector<int> dist = lengthsFor(30, {{4, 1}, {29, 15}});
        BitWriter w;
        DynamicBlock block(w, true, lit, dist);
        block.allLengths();
        std::string expected = "vwxyz";
        for (char c : expected) block.literal(c);
        auto copy = [&expected](size_t distance, size_t length) {
            for (size_t i = 0; i < length; i++) expected += expected[expected.size() - distance];
        };
        for (int i = 0; i < 128; i++) {
            block.literal(285); // 258 bytes, distance 5
            block.distance(4);
            w.bits(0, 1);
            copy(5, 258);
        }
        block.literal('a');
        block.literal('b');
        expected += "ab";
        block.literal(284); // 227 + 31 bytes, distance 24577 + 8191
        w.bits(31, 5);
        block.distance(29);
        w.bits(8191, 13);
        copy(32768, 258);
        block.literal(256);
        cases.push_back({"longest codes after literals", w.take(), false, expected, "", false});
    }
    return cases;
}

} // namespace

// Each case is decoded in 1-byte reads and in large reads, each both as it
// is and with bytes after the stream (as a zlib trailer or the next archive
// member follows it), which keeps the decoder off its bit-by-bit path up to
// the last symbol.
TEST(InflaterStreams, HandMadeCases) {
    for (const StreamCase& c : streamCases()) {
        SCOPED_TRACE(c.name);
        for (int variant = 0; variant < 4; variant++) {
            const int chunk = variant % 2 == 0 ? 1 : 4096;
            std::vector<uint8_t> stream = c.stream;
            if (variant >= 2) {
                if (c.error == "Out of data") continue;
                stream.resize(stream.size() + 32, 0);
            }
            MemoryDataSource source(stream.data(), int(stream.size()), false);
            std::string out;
            try {
                DataInflater inflater(source, c.zlib);
                std::vector<char> buffer(static_cast<size_t>(chunk));
                for (int got; (got = inflater.read(buffer.data(), chunk)) > 0;) out.append(buffer.data(), size_t(got));
                EXPECT_EQ(inflater.read(), -1);
                EXPECT_TRUE(c.error.empty()) << "decoded " << out.size() << " bytes";
                EXPECT_EQ(out, c.output);
            } catch (const DataInflationError& e) {
                EXPECT_TRUE(c.inflationError);
                EXPECT_EQ(e.message(), c.error);
            } catch (const BaseError& e) {
                EXPECT_FALSE(c.inflationError) << e.message();
                EXPECT_EQ(e.message(), c.error);
            }
        }
    }
}

// After an invalid block type every later read gives nothing.
TEST(InflaterStreams, StopsAfterInvalidBlockType) {
    std::vector<uint8_t> stream = storedBlock(2, 0xFFFD, "hi", false);
    stream.push_back(0x07);
    MemoryDataSource source(stream.data(), int(stream.size()), false);
    DataInflater inflater(source, false);
    char buffer[8];
    EXPECT_THROW(inflater.read(buffer, 8), DataInflationError);
    EXPECT_EQ(inflater.read(buffer, 8), 0);
    EXPECT_EQ(inflater.read(), -1);
}

// The most a match can take after one refill: an 11-bit literal, a length
// with an 11-bit code and 5 extra bits, then a distance with a 15-bit code
// and 13 extra bits, 55 of the 64 bits a refill leaves. Only 9 are left for
// the next literal's 11-bit code, so the refill the distance needs must come
// first: left out, the literal's last two bits read as zeros and 'M' (code
// ...101) decodes as 'L' (...100).
TEST(InflaterStreams, MatchThatTakesNearlyAllOfARefill) {
    // Literal/length codes 1 to 9 bits long for 'a' to 'i', then four of 11
    // bits: 'L', 'M', the end code and length symbol 284 (227 to 257).
    std::vector<int> literal(285, 0);
    for (int i = 0; i < 9; i++) literal[size_t('a' + i)] = i + 1;
    for (int symbol : {int('L'), int('M'), 256, 284}) literal[size_t(symbol)] = 11;
    // Distance codes 1 to 14 bits long for symbols 0 to 13, then 28 and 29
    // (24 577 to 32 768 back) with 15.
    std::vector<int> distance(30, 0);
    for (int i = 0; i < 14; i++) distance[size_t(i)] = i + 1;
    distance[28] = distance[29] = 15;

    // A stored block first gives the far references their history.
    std::vector<uint8_t> expected;
    for (int i = 0; i < 32768; i++) expected.push_back(uint8_t(i * 7 + (i >> 8)));
    BitWriter w;
    w.bits(0, 3);
    for (uint8_t b : {0x00, 0x80, 0xFF, 0x7F}) w.byte(b); // 32 768 bytes, and its complement
    for (uint8_t b : expected) w.byte(b);

    DynamicBlock block(w, true, literal, distance);
    block.allLengths();
    for (int i = 0; i < 3000; i++) {
        const int lengthExtra = i % 31;
        const int distanceExtra = (i * 613) % 8192;
        block.literal('M');
        expected.push_back('M');
        block.literal(284);
        w.bits(uint32_t(lengthExtra), 5);
        block.distance(29);
        w.bits(uint32_t(distanceExtra), 13);
        const size_t from = expected.size() - size_t(24577 + distanceExtra);
        for (int k = 0; k < 227 + lengthExtra; k++) expected.push_back(expected[from + size_t(k)]);
    }
    block.literal(256);
    const std::vector<uint8_t> stream = w.take();

    for (int chunk : {int(expected.size()) + 1, 4096}) {
        SCOPED_TRACE("reads of " + std::to_string(chunk));
        EXPECT_EQ(inflateAll(stream, false, chunk), expected);
    }
}

// Real streams cut short fail with "Out of data" wherever the cut falls,
// never with garbage or a crash.
TEST(InflaterStreams, TruncatedRealStreams) {
    std::vector<uint8_t> data = mixedCorpus(20000, 11);
    for (int level : {0, 1, 9}) {
        std::vector<uint8_t> stream = zlibDeflate(data, level, -15, Z_DEFAULT_STRATEGY);
        for (size_t cut : {size_t(1), size_t(2), stream.size() / 3, stream.size() / 2, stream.size() - 2}) {
            SCOPED_TRACE("level " + std::to_string(level) + " cut at " + std::to_string(cut));
            std::vector<uint8_t> part(stream.begin(), stream.begin() + long(cut));
            MemoryDataSource source(part.data(), int(part.size()), false);
            DataInflater inflater(source, false);
            // One byte more than the data, so the end code must be reached.
            std::vector<uint8_t> out(data.size() + 1);
            try {
                inflater.read(out.data(), int(out.size()));
                ADD_FAILURE() << "no error";
            } catch (const DataInflationError& e) {
                ADD_FAILURE() << e.message();
            } catch (const BaseError& e) {
                EXPECT_STREQ(e.message(), "Out of data");
            }
        }
    }
}

// The decoder asks for no input once the stream's bytes are all in: a
// container that fails on reads past its end (the PNG IDAT joiner) is safe.
TEST(InflaterStreams, AsksNothingPastTheStream) {
    std::vector<uint8_t> data = mixedCorpus(50000, 5);
    std::vector<uint8_t> stream = zlibDeflate(data, 9, 15, Z_DEFAULT_STRATEGY);
    TrickleSource source(stream, 1000);
    DataInflater inflater(source, true);
    std::vector<uint8_t> out(data.size() + 10);
    ASSERT_EQ(inflater.read(out.data(), int(out.size())), int(data.size()));
    out.resize(data.size());
    EXPECT_EQ(out, data);
    EXPECT_EQ(source.readsAtEnd(), 0);
}
