#pragma once

// The writable byte stream and the printable objects '%O' writes.

#include <cstdarg>
#include <cstdint>

#include "mirel/core/ByteOrder.h"

namespace mirel {

class DataSink;

// What '%O' prints: an object that writes itself to a sink and returns the
// number of characters it wrote.
class Printable {
public:
    virtual ~Printable() = default;
    virtual int printTo(DataSink& sink) const = 0;
};

// A writable byte stream.
class DataSink {
public:
    virtual ~DataSink() = default;

    // 1 when the byte was written.
    virtual int write(uint8_t byte) = 0;
    // The number of bytes written; the base writes byte by byte and stops at
    // the first failure.
    virtual int write(const void* buffer, int count);
    virtual int position() = 0;

    void setByteOrder(int order) { m_byteOrder = order; }
    int byteOrder() const { return m_byteOrder; }

    // Typed writes in the sink's byte order; the result is that of the block
    // write, and an invalid byte order writes nothing (-1).
    int writeValue(int8_t value);
    int writeValue(uint8_t value);
    int writeValue(int16_t value);
    int writeValue(uint16_t value);
    int writeValue(int32_t value);
    int writeValue(uint32_t value);
    int writeValue(float value);
    int writeValue(double value);

    // The library's own printf: conversions c d u x s f e O, flags - + blank # 0,
    // width (or *) and precision. Writes byte by byte, adds no terminating zero,
    // and returns the number of characters written.
    int printf(const char* format, ...);
    int vprintf(const char* format, va_list args);

    // Writes the length in the given encoding, then the text in one block.
    // A negative length throws WriteStringError.
    int writeString(const char* text, int length, int encoding);

private:
    int writeOrdered(const void* value, int size);

    int m_byteOrder = LittleEndian;
};

} // namespace mirel
