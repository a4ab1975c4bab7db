// What every source shares: block reads one byte at a time, no seeking, and typed reads in byte order.

#include "mirel/core/DataSource.h"

#include "mirel/core/Error.h"

namespace mirel {

// Gives a derived source everything except the single-byte read, which it must supply. The
// readValue overloads pass their target's address and size to readOrdered, which fetches the bytes
// through the virtual block read, so a source that overrides that read serves typed reads too.
// Seeking throws and the length is unknown until a derived class says otherwise.
bool DataSource::canSeek() { return false; }

int DataSource::read(void* buffer, int count) {
    if (count <= 0) return count;
    auto* out = static_cast<uint8_t*>(buffer);
    int stored = 0;
    while (stored < count) {
        int byte = read();
        if (byte < 0) break;
        out[stored++] = static_cast<uint8_t>(byte);
    }
    return stored;
}

void DataSource::seek(int) { throw DataSourceSeekError(); }
void DataSource::skip(int) { throw DataSourceSeekError(); }
int DataSource::length() { return -1; }
int DataSource::position() { return 0; }

int DataSource::readOrdered(void* value, int size) {
    if (m_byteOrder == LittleEndian) return read(value, size);
    if (m_byteOrder != BigEndian) return -1;
    uint8_t bytes[8];
    int got = read(bytes, size);
    // A short big-endian read leaves the caller's value untouched, because the bytes have only
    // reached the local array. In little-endian order they go straight into the value.
    if (got != size) return got;
    auto* out = static_cast<uint8_t*>(value);
    for (int i = 0; i < size; i++) out[i] = bytes[size - 1 - i];
    return got;
}

int DataSource::readValue(int8_t& value) { return readOrdered(&value, 1); }
int DataSource::readValue(uint8_t& value) { return readOrdered(&value, 1); }
int DataSource::readValue(int16_t& value) { return readOrdered(&value, 2); }
int DataSource::readValue(uint16_t& value) { return readOrdered(&value, 2); }
int DataSource::readValue(int32_t& value) { return readOrdered(&value, 4); }
int DataSource::readValue(uint32_t& value) { return readOrdered(&value, 4); }
int DataSource::readValue(float& value) { return readOrdered(&value, 4); }
int DataSource::readValue(double& value) { return readOrdered(&value, 8); }

} // namespace mirel
