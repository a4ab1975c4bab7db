// Length-prefixed strings: the length in one of three encodings, then the text.

#include <climits>
#include <cstddef>

#include "mirel/core/DataSink.h"
#include "mirel/core/DataSource.h"
#include "mirel/core/Allocate.h"
#include "mirel/core/Error.h"
#include "mirel/core/ReadBytes.h"

namespace mirel {

namespace {
// Writes and reads strings whose length comes first, so the reader can allocate before the text
// arrives. writeString puts out the prefix and then the text; readString picks the matching prefix
// parser, checks the length against what the source has left, and only then allocates. Both sides
// must be given the same encoding, as nothing in the stream names it.
constexpr int MaxShortLength = 126; // longest length LengthVariable stores in a single byte
constexpr uint8_t LongLengthMark = 0x80;
constexpr int MaxLengthBytes = 4;
} // namespace

int DataSink::writeString(const char* text, int length, int encoding) {
    if (length < 0) throw WriteStringError();

    if (encoding == LengthDecimal) {
        char digits[12];
        int n = 0;
        int rest = length;
        // Digits come out lowest first and are written back to front; the do loop lets a length of
        // 0 still produce "0".
        do {
            digits[n++] = static_cast<char>('0' + rest % 10);
            rest /= 10;
        } while (rest);
        while (n > 0) write(static_cast<uint8_t>(digits[--n]));
        write(static_cast<uint8_t>(':'));
    } else if (encoding == LengthVariable) {
        if (length <= MaxShortLength) {
            write(static_cast<uint8_t>(length));
        } else {
            // n is the number of bytes the length needs: 300 is 0x12C, so n is 2 and the prefix is
            // 82 01 2C.
            int n = 1;
            while (n < MaxLengthBytes && (static_cast<unsigned>(length) >> (8 * n)) != 0) n++;
            write(static_cast<uint8_t>(LongLengthMark + n));
            for (int k = n - 1; k >= 0; k--) write(static_cast<uint8_t>(static_cast<unsigned>(length) >> (8 * k)));
        }
    } else if (encoding == LengthWord) {
        writeValue(static_cast<int32_t>(length));
    }
    return write(text, length);
}

namespace {

int readDecimalLength(DataSource& source) {
    int length = 0;
    for (;;) {
        int c = source.read();
        if (c == ':') return length;
        // The end of the data arrives as -1 and is refused here too.
        if (c < '0' || c > '9') throw ReadStringError();
        // Checked before multiplying, so the sum cannot overflow: the largest length let through
        // is 214748363, which gives at most 2147483639.
        if (length > (INT_MAX - 9) / 10) throw ReadStringError();
        length = length * 10 + (c - '0');
    }
}

int readVariableLength(DataSource& source) {
    int b = source.read();
    if (b < 0) throw ReadStringError();
    if (b < LongLengthMark) return b;
    int n = b & 0x7F;
    if (n < 1 || n > MaxLengthBytes) throw ReadStringError();
    uint8_t bytes[MaxLengthBytes];
    if (readFully(source, bytes, n) < n) throw ReadStringError();
    unsigned length = 0;
    // The first byte is the most significant: 01 2C gives 1, then 256 + 44 = 300.
    for (int k = 0; k < n; k++) length = (length << 8) | bytes[k];
    if (length > static_cast<unsigned>(INT_MAX)) throw ReadStringError();
    return static_cast<int>(length);
}

} // namespace

int DataSource::readString(char*& text, int& size, int encoding) {
    int length = 0;
    if (encoding == LengthDecimal) {
        length = readDecimalLength(*this);
    } else if (encoding == LengthVariable) {
        length = readVariableLength(*this);
    } else if (encoding == LengthWord) {
        int32_t word = 0;
        if (readValue(word) != 4 || word < 0) throw ReadStringError();
        length = word;
    }

    // A length the source cannot hold is an error, not a huge allocation.
    int total = this->length();
    // An unknown total of -1 skips this test, leaving a short text to be caught after reading.
    if (total >= 0 && length > total - position()) throw ReadStringError();

    // Widened before adding 1, as INT_MAX + 1 would overflow an int.
    char* buffer = allocateArray<char>(static_cast<size_t>(length) + 1);
    buffer[length] = 0;
    int got = readFully(*this, buffer, length);
    if (got < length) {
        delete[] buffer;
        throw ReadStringError();
    }
    // The outputs are set only after a full read, so a throw leaves them unchanged. The caller
    // then owns the buffer and frees it with delete[].
    text = buffer;
    size = length + 1;
    return encoding == LengthWord ? got + 4 : got;
}

} // namespace mirel
