#pragma once

// The readable byte stream and the length encodings of its strings.

#include <cstdint>

#include "mirel/core/ByteOrder.h"

namespace mirel {

// Length encodings of readString and DataSink::writeString.
enum : int {
    LengthDecimal = 0,  // "12:" before the text
    LengthVariable = 1, // one byte up to 126, else 0x80 + n and n bytes, most significant first
    LengthWord = 2,     // a 32-bit word in the stream's byte order
};

// A readable byte stream. Every decoder reads through this interface, so a
// file, a memory block and a deflated archive member all look the same.
class DataSource {
public:
    virtual ~DataSource() = default;

    virtual bool canSeek();
    // The next byte as 0..255, or -1 at the end of the data.
    virtual int read() = 0;
    // Up to count bytes; may return fewer. -1 when nothing at all is left,
    // count itself when count <= 0.
    virtual int read(void* buffer, int count);
    virtual void seek(int offset); // absolute; throws DataSourceSeekError unless overridden
    virtual void skip(int delta);  // relative; throws DataSourceSeekError unless overridden
    virtual int length();          // -1 when unknown
    virtual int position();

    void setByteOrder(int order) { m_byteOrder = order; }
    int byteOrder() const { return m_byteOrder; }

    // Typed reads in the stream's byte order. Each returns the result of its
    // block read (the value's size on success); with an invalid byte order
    // nothing is read and the result is -1.
    int readValue(int8_t& value);
    int readValue(uint8_t& value);
    int readValue(int16_t& value);
    int readValue(uint16_t& value);
    int readValue(int32_t& value);
    int readValue(uint32_t& value);
    int readValue(float& value);
    int readValue(double& value);

    // Reads a length-prefixed string into a new[] buffer of length + 1 bytes,
    // zero-terminated; size receives length + 1. Returns the text bytes read
    // (plus 4 for LengthWord). Throws ReadStringError on a bad or short prefix or text.
    int readString(char*& text, int& size, int encoding);

private:
    int readOrdered(void* value, int size);

    int m_byteOrder = LittleEndian;
};

} // namespace mirel
