// Tests of the memory and file sources and sinks, their byte orders and CountedRef.

#include <cstdio>
#include <cstring>
#include <string>
#include <unistd.h>
#include <vector>

#include <gtest/gtest.h>

#include "mirel/core/CountedRef.h"
#include "mirel/core/Error.h"
#include "mirel/core/FileDataSink.h"
#include "mirel/core/FileDataSource.h"
#include "mirel/core/MappedFileDataSource.h"
#include "mirel/core/MemoryDataSink.h"
#include "mirel/core/MemoryDataSource.h"

using namespace mirel;

namespace {

// A source with no block read, seek or length of its own: the base behaviour.
class ByteSource : public DataSource {
public:
    explicit ByteSource(std::vector<uint8_t> bytes) : m_bytes(std::move(bytes)) {}
    // Bytes come back as 0 to 255, so -1 can only mean the end. The index stops at the size, which
    // makes every later call return -1 as well.
    int read() override { return m_at < m_bytes.size() ? m_bytes[m_at++] : -1; }
    using DataSource::read;

private:
    std::vector<uint8_t> m_bytes;
    size_t m_at = 0;
};

// Puts the given bytes in a uniquely named file for the life of the object and removes the file in
// the destructor. It keeps its own copy of the bytes, so a test can compare what a stream delivers
// with what was written.
class TempFile {
public:
    explicit TempFile(const std::vector<uint8_t>& bytes) : m_bytes(bytes) {
        // mkstemp overwrites the six X characters in place, so this has to be a writable array,
        // and the name is usable only after the call.
        char name[] = "/tmp/frimble-streamXXXXXX";
        int fd = mkstemp(name);
        EXPECT_GE(fd, 0);
        // An empty vector passes too: writing zero bytes returns 0, which leaves an empty file.
        EXPECT_EQ(::write(fd, bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
        ::close(fd);
        m_path = name;
    }
    ~TempFile() { std::remove(m_path.c_str()); }
    const char* path() const { return m_path.c_str(); }
    const std::vector<uint8_t>& bytes() const { return m_bytes; }

private:
    std::vector<uint8_t> m_bytes;
    std::string m_path;
};

} // namespace

TEST(MemoryDataSource, ReadsToTheEndAndNoFurther) {
    const uint8_t bytes[] = {1, 2, 3};
    MemoryDataSource source(bytes, 3, false);
    EXPECT_TRUE(source.canSeek());
    EXPECT_EQ(source.read(), 1);
    EXPECT_EQ(source.read(), 2);
    EXPECT_EQ(source.read(), 3);
    EXPECT_EQ(source.read(), -1);

    uint8_t buffer[10];
    // From position 1 two of the three bytes are left, so a request for ten returns 2. The next
    // block read finds nothing and returns -1, not 0, and the position stays at 3.
    source.seek(1);
    EXPECT_EQ(source.read(buffer, 10), 2);
    EXPECT_EQ(buffer[0], 2);
    EXPECT_EQ(source.read(buffer, 10), -1);
    EXPECT_EQ(source.position(), 3);
}

TEST(MemoryDataSource, PositionsOutsideTheBlockReadAsEnd) {
    const uint8_t bytes[] = {10, 20, 30, 40};
    MemoryDataSource source(bytes, 4, false);
    uint8_t buffer[4] = {};
    // Negative positions, the position just past the last byte and far larger ones are all
    // accepted by seek; the end only shows in the reads that follow.
    const int positions[] = {-1, -1000, 4, 5, 1 << 30};
    for (int at : positions) {
        source.seek(at);
        EXPECT_EQ(source.read(), -1) << at;
        EXPECT_EQ(source.read(buffer, 4), -1) << at;
    }
    source.seek(2);
    // The position is kept as it is, not clamped: 2 - 3 gives -1, the failed read leaves it there,
    // and skipping 2 gives 1, where the byte is 20. Clamping to 0 would land on 2 and read 30
    // instead.
    source.skip(-3); // before the start
    EXPECT_EQ(source.read(), -1);
    source.skip(2); // back inside
    EXPECT_EQ(source.read(), 20);
}

TEST(DataSource, BaseBlockReadStopsAtTheEnd) {
    ByteSource source({1, 2});
    uint8_t buffer[5];
    EXPECT_EQ(source.read(buffer, 5), 2);
    // At the end the base block read returns the count it reached, 0, where MemoryDataSource
    // returns -1. A caller that loops over any DataSource has to stop on both. A length of zero or
    // less is handed back unchanged, as the -3 below shows.
    EXPECT_EQ(source.read(buffer, 5), 0);
    EXPECT_EQ(source.read(buffer, 0), 0);
    EXPECT_EQ(source.read(buffer, -3), -3);
    EXPECT_FALSE(source.canSeek());
    EXPECT_EQ(source.length(), -1);
    try {
        source.seek(0);
        FAIL() << "seek did not throw";
    } catch (const DataSourceSeekError& error) {
        EXPECT_STREQ(error.message(), "Data source doesn't support seeking");
    }
    // Skipping depends on seeking, so it fails with the same error even for a forward step.
    EXPECT_THROW(source.skip(1), DataSourceSeekError);
}

TEST(DataSource, TypedReadsInBothByteOrders) {
    const uint8_t bytes[] = {0x12, 0x34, 0x56, 0x78, 0x9a, 0xbc, 0xde, 0xf0};
    MemoryDataSource source(bytes, sizeof bytes, false);

    uint16_t u16 = 0;
    source.setByteOrder(BigEndian);
    EXPECT_EQ(source.readValue(u16), 2);
    EXPECT_EQ(u16, 0x1234);
    source.seek(0);
    // The same two bytes, 0x12 and 0x34, now count from the low end: 0x34 * 256 + 0x12 is 0x3412.
    source.setByteOrder(LittleEndian);
    EXPECT_EQ(source.readValue(u16), 2);
    EXPECT_EQ(u16, 0x3412);

    uint32_t u32 = 7;
    source.seek(0);
    // 2 is neither of the two byte orders. The read must fail before it consumes or stores
    // anything, so the 7 put in u32 beforehand and position 0 both have to survive.
    source.setByteOrder(2);
    EXPECT_EQ(source.readValue(u32), -1);
    EXPECT_EQ(u32, 7u);
    EXPECT_EQ(source.position(), 0);

    source.setByteOrder(BigEndian);
    int32_t s32 = 0;
    source.seek(4);
    EXPECT_EQ(source.readValue(s32), 4);
    // The top bit of 0x9a is set, so the signed value is negative; the cast compares the bit
    // pattern.
    EXPECT_EQ(static_cast<uint32_t>(s32), 0x9abcdef0u);

    double d = 0;
    // A double needs eight bytes, but 8 - 2 leaves six. The result is the number of bytes
    // obtained, so callers must compare it with the size of the type before they use the value.
    source.seek(2);
    EXPECT_EQ(source.readValue(d), 6); // short read: only six bytes left
}

TEST(DataSink, TypedWritesRoundTripThroughSources) {
    for (int order : {LittleEndian, BigEndian}) {
        // A capacity of 4 with steps of 4 makes the sink grow several times during the 19 bytes,
        // so values are also written across the old end of the buffer.
        MemoryDataSink sink(4, 4);
        sink.setByteOrder(order);
        EXPECT_EQ(sink.writeValue(static_cast<int8_t>(-2)), 1);
        EXPECT_EQ(sink.writeValue(static_cast<uint16_t>(0xbeef)), 2);
        EXPECT_EQ(sink.writeValue(static_cast<int32_t>(-123456)), 4);
        EXPECT_EQ(sink.writeValue(1.5f), 4);
        EXPECT_EQ(sink.writeValue(-2.25), 8);
        // 1 + 2 + 4 + 4 + 8 bytes: values are packed with no padding or type marks. The reader
        // must therefore ask for the same types in the same sequence.
        ASSERT_EQ(sink.position(), 19);
        // Byte 0 holds the int8_t, so byte 1 is the first stored byte of 0xbeef: the high one in
        // big-endian order, the low one otherwise.
        EXPECT_EQ(sink.data()[1], order == BigEndian ? 0xbe : 0xef);

        MemoryDataSource source(sink.data(), sink.position(), false);
        source.setByteOrder(order);
        int8_t s8;
        uint16_t u16;
        int32_t s32;
        float f;
        double d;
        source.readValue(s8);
        source.readValue(u16);
        source.readValue(s32);
        source.readValue(f);
        source.readValue(d);
        EXPECT_EQ(s8, -2);
        EXPECT_EQ(u16, 0xbeef);
        EXPECT_EQ(s32, -123456);
        // 1.5 and -2.25 are exact in binary, so plain equality is right here.
        EXPECT_EQ(f, 1.5f);
        EXPECT_EQ(d, -2.25);
    }
    MemoryDataSink sink(4, 4);
    // An unknown byte order makes the write return -1 with nothing stored, matching the typed
    // reads.
    sink.setByteOrder(5);
    EXPECT_EQ(sink.writeValue(static_cast<uint32_t>(1)), -1);
    EXPECT_EQ(sink.position(), 0);
}

// When a write doesn't fit, the capacity grows by (shortfall / step + 1) * step in integer
// division. For {8, 4, 8, 4} the second write needs 12 bytes, the shortfall is 4, and 4 / 4 + 1
// gives two steps: 8 + 8 = 16.
TEST(MemoryDataSink, GrowthInWholeSteps) {
    struct Case {
        int capacity, step, first, second, expectedCapacity;
    };
    const Case cases[] = {
        {256, 256, 256, 1, 512}, // one byte past full: one step
        {0, 16, 40, 0, 48},      // (40 / 16 + 1) * 16
        {8, 4, 8, 4, 16},        // shortfall of exactly one step still adds two
        {10, 100, 5, 5, 10},     // fits: no growth
    };
    std::vector<uint8_t> bytes(256, 0x5a); // the largest write below
    for (const Case& c : cases) {
        MemoryDataSink sink(c.capacity, c.step);
        EXPECT_EQ(sink.write(bytes.data(), c.first), c.first);
        // A second size of 1 goes through the single-byte write and other sizes through the block
        // write, so both have to grow the buffer by the same rule. 0 means no second write.
        if (c.second == 1) {
            EXPECT_EQ(sink.write(static_cast<uint8_t>(7)), 1);
        } else if (c.second) {
            EXPECT_EQ(sink.write(bytes.data(), c.second), c.second);
        }
        EXPECT_EQ(sink.capacity(), c.expectedCapacity) << c.capacity << "/" << c.step;
        EXPECT_EQ(sink.position(), c.first + c.second);
        // The first byte was written before any growth in the second write, so it must be carried
        // over to the larger buffer.
        EXPECT_EQ(sink.data()[0], 0x5a);
    }
}

TEST(MemoryDataSink, FixedSizeThrowsWhenFullAndKeepsItsData) {
    // A step of 0 means the sink can't grow. The failed write must leave position and contents as
    // they were, so the four bytes already stored remain usable after the catch.
    MemoryDataSink sink(4, 0);
    const uint8_t bytes[] = {1, 2, 3, 4};
    EXPECT_EQ(sink.write(bytes, 4), 4);
    EXPECT_THROW(sink.write(static_cast<uint8_t>(5)), MemoryDataSinkFullError);
    EXPECT_EQ(sink.position(), 4);
    EXPECT_EQ(std::memcmp(sink.data(), bytes, 4), 0);

    MemoryDataSink negative(2, -5); // a negative step is a fixed size
    negative.write(bytes, 2);
    EXPECT_THROW(negative.write(bytes, 1), MemoryDataSinkFullError);
}

TEST(FileStreams, FileAndMappedSourcesReadTheSameBytes) {
    // Each byte equals its offset, so the value read tells where the source stood: four bytes read
    // plus two skipped gives 6.
    std::vector<uint8_t> bytes = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9};
    TempFile file(bytes);

    FileDataSource source(file.path());
    EXPECT_TRUE(source.canSeek());
    EXPECT_EQ(source.length(), 10);
    uint8_t buffer[16];
    EXPECT_EQ(source.read(buffer, 4), 4);
    EXPECT_EQ(source.position(), 4);
    source.skip(2);
    EXPECT_EQ(source.read(), 6);
    source.seek(9);
    EXPECT_EQ(source.read(), 9);
    EXPECT_EQ(source.read(), -1);
    EXPECT_EQ(source.read(buffer, 4), -1);

    MappedFileDataSource mapped(file.path());
    EXPECT_TRUE(mapped.canSeek());
    EXPECT_EQ(mapped.length(), 10);
    for (int i = 0; i < 10; i++) EXPECT_EQ(mapped.read(), i);
    EXPECT_EQ(mapped.read(), -1);
    EXPECT_EQ(mapped.data()[3], 3);

    // The source stands at its end by now, yet the mapping covers all ten bytes and starts reading
    // at byte 0. The position of the file source has no influence on it.
    MappedFileDataSource fromFile(source);
    EXPECT_EQ(fromFile.length(), 10);
    EXPECT_EQ(fromFile.read(), 0);
}

TEST(FileStreams, EmptyFileMapsToAnEmptySource) {
    TempFile file({});
    // mmap refuses a length of zero, so an empty file needs its own path and must not end in the
    // mapping error.
    MappedFileDataSource mapped(file.path());
    EXPECT_EQ(mapped.length(), 0);
    EXPECT_EQ(mapped.read(), -1);
}

// Ranges outside the file used to map without complaint and end the process
// with a bus error on the first read past the file's last page.
TEST(FileStreams, MappedRangesMustLieInsideTheFile) {
    // mmap takes only offsets that are multiples of the page size, which differs between systems,
    // so the cases are built from the real value.
    const long page = sysconf(_SC_PAGESIZE);
    std::vector<uint8_t> two_pages(static_cast<size_t>(2 * page));
    for (size_t i = 0; i < two_pages.size(); i++) two_pages[i] = static_cast<uint8_t>(i * 7);
    TempFile small({0, 1, 2, 3, 4, 5, 6, 7, 8, 9});
    TempFile large(two_pages);
    const int p = static_cast<int>(page);
    struct Case {
        // A reference, because a copied TempFile would remove the file when the copy is destroyed.
        // It also lets the trace below tell the files apart by address.
        const TempFile& file;
        int offset, length;
        int mapped; // bytes, or -1 for the mapping error
    };
    // A length of 0 means up to the end of the file and a negative offset counts as 0. So {large,
    // p, 0} maps 2p - p = p bytes, and offset 10 in the ten-byte file gives an empty source, while
    // offset 12 fails. Asking for p + 1 bytes from p is one byte too many.
    const Case cases[] = {
        {small, -1, 0, 10},   {small, 0, 10, 10}, {small, 0, 5, 5},      {small, 10, 0, 0},
        {small, 0, 8192, -1}, {small, 0, 11, -1}, {small, p, 5, -1},     {small, 12, 0, -1},
        {small, 0, -1, -1},   {small, 3, 2, -1}, // not page aligned: mmap's own refusal
        {large, p, p, p},     {large, p, 0, p},   {large, p, p + 1, -1}, {large, 2 * p, 1, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "offset " << c.offset << " length " << c.length << " of "
                                        << (&c.file == &small ? "10" : "two pages"));
        if (c.mapped < 0) {
            try {
                MappedFileDataSource mapped(c.file.path(), c.offset, c.length);
                ADD_FAILURE() << "mapped " << mapped.length() << " bytes";
            } catch (const PosixError& error) {
                // rfind with start position 0 matches only at the front, so this is a prefix test;
                // the system's own error text after it is left open.
                EXPECT_EQ(std::string(error.message()).rfind("Mapping file into memory failed: ", 0), 0u)
                    << error.message();
            }
            continue;
        }
        MappedFileDataSource mapped(c.file.path(), c.offset, c.length);
        EXPECT_EQ(mapped.length(), c.mapped);
        const std::vector<uint8_t>& bytes = c.file.bytes();
        size_t first = c.offset < 0 ? 0 : static_cast<size_t>(c.offset);
        // Checks every 97th byte to keep the loop short. That stride can miss the last byte, where
        // a wrong length would show, so it is compared separately.
        for (int i = 0; i < c.mapped; i += 97) EXPECT_EQ(mapped.data()[i], bytes[first + i]) << i;
        if (c.mapped > 0) {
            EXPECT_EQ(mapped.data()[c.mapped - 1], bytes[first + c.mapped - 1]);
        }
        mapped.seek(c.mapped);
        EXPECT_EQ(mapped.read(), -1);
    }
}

TEST(FileStreams, SinkModes) {
    TempFile file({'a', 'b', 'c', 'd', 'e'});
    {
        // Overwrite starts at position 0 and doesn't truncate: "XY" replaces "ab" and "cde" stays.
        // The enclosing block destroys this sink before the file is opened again.
        FileDataSink sink(file.path(), FileDataSink::Overwrite);
        EXPECT_EQ(sink.write("XY", 2), 2);
        EXPECT_EQ(sink.position(), 2);
    }
    {
        FileDataSink sink(file.path(), FileDataSink::Append);
        // Append already reports the existing five bytes as its position.
        EXPECT_EQ(sink.position(), 5);
        EXPECT_EQ(sink.write(static_cast<uint8_t>('!')), 1);
    }
    EXPECT_THROW(FileDataSink(file.path(), FileDataSink::CreateNew), FileOpenError);

    FileDataSource source(file.path());
    // The zero fill supplies the terminator after the six bytes read, which the string comparison
    // needs.
    char text[8] = {};
    EXPECT_EQ(source.read(text, 8), 6);
    EXPECT_STREQ(text, "XYcde!");
}

TEST(CountedRef, OwningCopiesShareOneObjectAndBorrowedNeverDelete) {
    // Static because the member functions of a local class can't use the automatic variables of
    // the enclosing function. It keeps its value between runs of the test, hence the reset below.
    static int destroyed;
    struct Tracked {
        ~Tracked() { destroyed++; }
    };
    destroyed = 0;
    {
        CountedRef<Tracked> a(new Tracked);
        CountedRef<Tracked> b = a;
        EXPECT_EQ(a.useCount(), 2);
        // Gives up one of two shares: a becomes empty, b still holds the object, and nothing is
        // deleted.
        a.release();
        EXPECT_EQ(destroyed, 0);
        EXPECT_FALSE(a);
        CountedRef<Tracked>& same = b;
        // b is the sole owner here. An assignment that dropped the old object before taking the
        // new one would delete it and leave b dangling.
        b = same; // self-assignment keeps the object
        EXPECT_EQ(b.useCount(), 1);
    }
    EXPECT_EQ(destroyed, 1);

    Tracked local;
    {
        // The object is on the stack, so deleting it would be an error. Copies of a borrowed
        // reference must stay borrowed too; the count is still 1 after both are gone, since local
        // itself is destroyed only when the test ends.
        CountedRef<Tracked> borrowed = CountedRef<Tracked>::borrow(&local);
        CountedRef<Tracked> copy = borrowed;
        EXPECT_EQ(copy.get(), &local);
    }
    EXPECT_EQ(destroyed, 1);
}
