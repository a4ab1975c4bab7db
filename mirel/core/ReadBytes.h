#pragma once

// The byte readers every decoder shares: whole blocks across short reads,
// single bytes, skips, and the fixed-order integer loads.

#include <cstdint>

#include "mirel/core/DataSource.h"
#include "mirel/core/Error.h"

namespace mirel {

// The two texts the decoders give when their input or the heap runs out.
inline constexpr const char* OutOfData = "Out of data";
inline constexpr const char* OutOfMemory = "Out of memory";

// Reads until count bytes are in or the source ends; returns how many arrived.
inline int readFully(DataSource& source, void* buffer, int count) {
    auto* out = static_cast<uint8_t*>(buffer);
    int have = 0;
    while (have < count) {
        int got = source.read(out + have, count - have);
        if (got <= 0) break;
        have += got;
    }
    return have;
}

// Reads exactly count bytes, across short block reads; a source that ends
// first throws BaseError with the reader's own message.
inline void readBytes(DataSource& source, void* buffer, int count, const char* message) {
    if (readFully(source, buffer, count) < count) throw BaseError(message);
}

inline int readByte(DataSource& source, const char* message) {
    int byte = source.read();
    if (byte < 0) throw BaseError(message);
    return byte;
}

// Moves on by count bytes, with skip() where the source can seek; a source
// that cannot seek is read byte by byte and must not end first.
inline void skipBytes(DataSource& source, int count, const char* message) {
    if (count <= 0) return;
    if (source.canSeek()) {
        source.skip(count);
        return;
    }
    uint8_t scratch[256];
    while (count > 0) {
        int step = count < 256 ? count : 256;
        readBytes(source, scratch, step, message);
        count -= step;
    }
}

inline uint16_t little16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | p[1] << 8); }
inline uint32_t little32(const uint8_t* p) {
    return static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 | static_cast<uint32_t>(p[2]) << 16 |
           static_cast<uint32_t>(p[3]) << 24;
}
inline uint32_t big32(const uint8_t* p) {
    return static_cast<uint32_t>(p[0]) << 24 | static_cast<uint32_t>(p[1]) << 16 | static_cast<uint32_t>(p[2]) << 8 |
           p[3];
}

} // namespace mirel
