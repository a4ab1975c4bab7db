// Tests of the length-prefixed strings in each encoding and byte order.

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "mirel/core/Error.h"
#include "mirel/core/MemoryDataSink.h"
#include "mirel/core/MemoryDataSource.h"

using namespace mirel;

namespace {

// Returns everything the sink received, length prefix and text. The value from writeString counts
// the text alone, so it can't be used to find how many bytes were stored.
std::vector<uint8_t> encode(const std::string& text, int encoding, int order = LittleEndian) {
    MemoryDataSink sink(8, 64);
    sink.setByteOrder(order);
    EXPECT_EQ(sink.writeString(text.data(), static_cast<int>(text.size()), encoding), static_cast<int>(text.size()));
    return std::vector<uint8_t>(sink.data(), sink.data() + sink.position());
}

// Reads one string back and checks its terminator. The order must match the one used for writing,
// since the bytes don't record it.
std::string decode(const std::vector<uint8_t>& bytes, int encoding, int* result = nullptr, int order = LittleEndian) {
    MemoryDataSource source(bytes.data(), static_cast<int>(bytes.size()), false);
    source.setByteOrder(order);
    char* text = nullptr;
    int size = 0;
    int got = source.readString(text, size, encoding);
    if (result) *result = got;
    // size includes the terminator, so the text has size - 1 characters. Building the string from
    // a length also keeps zero bytes inside the text.
    std::string out(text, static_cast<size_t>(size - 1));
    EXPECT_EQ(text[size - 1], 0);
    // readString hands over an array that the caller has to free with delete[].
    delete[] text;
    return out;
}

// The text comes last, so cutting textLength bytes off the end leaves just the stored length.
std::vector<uint8_t> prefix(const std::vector<uint8_t>& encoded, size_t textLength) {
    return std::vector<uint8_t>(encoded.begin(), encoded.end() - static_cast<long>(textLength));
}

} // namespace

TEST(LengthString, Prefixes) {
    struct Case {
        int encoding;
        size_t length;
        std::vector<uint8_t> prefix;
    };
    // In the variable form 126 still fits in one byte, while 127 already takes the long form: 0x80
    // plus the number of length bytes, then the length with its high byte first. 300 is 0x012c,
    // giving 0x82, 0x01, 0x2c; 70000 is 0x11170 and needs three bytes.
    const Case cases[] = {
        {LengthDecimal, 0, {'0', ':'}},
        {LengthDecimal, 12, {'1', '2', ':'}},
        {LengthVariable, 0, {0}},
        {LengthVariable, 126, {126}},
        {LengthVariable, 127, {0x81, 0x7f}},
        {LengthVariable, 255, {0x81, 0xff}},
        {LengthVariable, 300, {0x82, 0x01, 0x2c}},
        {LengthVariable, 70000, {0x83, 0x01, 0x11, 0x70}},
        {LengthWord, 5, {5, 0, 0, 0}},
        {7, 3, {}}, // no length stored
    };
    for (const Case& c : cases) {
        std::string text(c.length, 'q');
        std::vector<uint8_t> bytes = encode(text, c.encoding);
        EXPECT_EQ(prefix(bytes, c.length), c.prefix) << c.encoding << "/" << c.length;
        // Without a stored length the reader takes the length as 0.
        bool stored = c.encoding >= LengthDecimal && c.encoding <= LengthWord;
        int result = 0;
        EXPECT_EQ(decode(bytes, c.encoding, &result), stored ? text : "");
        // The result counts the text, and only LengthWord adds its four prefix bytes: length 5
        // gives 9. The prefixes of the other encodings are not counted.
        EXPECT_EQ(result, stored ? static_cast<int>(c.length) + (c.encoding == LengthWord ? 4 : 0) : 0);
    }
}

TEST(LengthString, WordFollowsTheByteOrder) {
    std::vector<uint8_t> bytes = encode("hi", LengthWord, BigEndian);
    // Only the word encoding depends on the byte order of the stream; in big-endian order the 2
    // moves to the last of the four bytes.
    EXPECT_EQ(prefix(bytes, 2), (std::vector<uint8_t>{0, 0, 0, 2}));
    EXPECT_EQ(decode(bytes, LengthWord, nullptr, BigEndian), "hi");
}

TEST(LengthString, SizeIsLengthPlusOne) {
    std::string text(300, 'x');
    std::vector<uint8_t> bytes = encode(text, LengthVariable);
    MemoryDataSource source(bytes.data(), static_cast<int>(bytes.size()), false);
    char* out = nullptr;
    int size = 0;
    EXPECT_EQ(source.readString(out, size, LengthVariable), 300);
    // Callers get two different numbers: the result is the text length, and size has one more for
    // the terminator.
    EXPECT_EQ(size, 301);
    delete[] out;
}

TEST(LengthString, NegativeLengthCannotBeWritten) {
    MemoryDataSink sink(8, 8);
    try {
        // The negative length is refused with an error, not a -1 result as in the typed writes.
        sink.writeString("abc", -1, LengthDecimal);
        FAIL() << "no throw";
    } catch (const BaseError& error) {
        EXPECT_STREQ(error.name(), "fuckup");
        EXPECT_STREQ(error.message(), "String write failed!");
    }
}

TEST(LengthString, MalformedInputThrowsReadStringError) {
    struct Case {
        const char* what;
        int encoding;
        std::vector<uint8_t> bytes;
    };
    // Several cases sit at a limit. 0x84, 0x80, 0, 0, 0 encodes 2147483648, one more than an int
    // holds. The huge word is 2147483647 in little-endian order, where adding one for the
    // terminator would overflow an int, and only one byte of text follows.
    const Case cases[] = {
        {"empty variable", LengthVariable, {}},
        {"0x80 has no length bytes", LengthVariable, {0x80}},
        {"more than four length bytes", LengthVariable, {0x85, 0, 0, 0, 0, 1}},
        {"length bytes cut short", LengthVariable, {0x82, 0x01}},
        {"length beyond int", LengthVariable, {0x84, 0x80, 0, 0, 0}},
        {"text shorter than its length", LengthVariable, {5, 'a', 'b'}},
        {"decimal with a letter", LengthDecimal, {'1', 'x', ':'}},
        {"decimal without a colon", LengthDecimal, {'1', '2'}},
        {"decimal overflowing int", LengthDecimal, {'9', '9', '9', '9', '9', '9', '9', '9', '9', '9', '9', ':'}},
        {"word cut short", LengthWord, {1, 0}},
        {"negative word", LengthWord, {0xff, 0xff, 0xff, 0xff}},
        {"huge word with little data", LengthWord, {0xff, 0xff, 0xff, 0x7f, 'a'}},
    };
    for (const Case& c : cases) {
        MemoryDataSource source(c.bytes.data(), static_cast<int>(c.bytes.size()), false);
        char* text = nullptr;
        int size = 0;
        EXPECT_THROW(source.readString(text, size, c.encoding), ReadStringError) << c.what;
        // On failure the caller's pointer must still be null, so there is nothing to free after
        // the catch.
        EXPECT_EQ(text, nullptr) << c.what;
    }
}
