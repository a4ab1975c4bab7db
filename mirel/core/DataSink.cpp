// What every sink shares: block writes one byte at a time and typed writes in byte order.

#include "mirel/core/DataSink.h"

namespace mirel {

// Turns typed values into bytes for a derived sink's single-byte write. The writeValue overloads
// pass their argument's address and size to writeOrdered, which sends the bytes on as they lie in
// memory or reversed. Unless a sink overrides it, the block write then stores them singly and
// stops at the first one refused.
int DataSink::write(const void* buffer, int count) {
    auto* bytes = static_cast<const uint8_t*>(buffer);
    int written = 0;
    while (written < count) {
        if (write(bytes[written]) != 1) break;
        written++;
    }
    return written;
}

int DataSink::writeOrdered(const void* value, int size) {
    if (m_byteOrder == LittleEndian) return write(value, size);
    if (m_byteOrder != BigEndian) return -1;
    uint8_t bytes[8];
    auto* in = static_cast<const uint8_t*>(value);
    // Reversal relies on values lying in memory low byte first: 0x1234 is held as 34 12 and goes
    // out as 12 34.
    for (int i = 0; i < size; i++) bytes[i] = in[size - 1 - i];
    return write(bytes, size);
}

int DataSink::writeValue(int8_t value) { return writeOrdered(&value, 1); }
int DataSink::writeValue(uint8_t value) { return writeOrdered(&value, 1); }
int DataSink::writeValue(int16_t value) { return writeOrdered(&value, 2); }
int DataSink::writeValue(uint16_t value) { return writeOrdered(&value, 2); }
int DataSink::writeValue(int32_t value) { return writeOrdered(&value, 4); }
int DataSink::writeValue(uint32_t value) { return writeOrdered(&value, 4); }
int DataSink::writeValue(float value) { return writeOrdered(&value, 4); }
int DataSink::writeValue(double value) { return writeOrdered(&value, 8); }

} // namespace mirel
