#pragma once

// CRC-32 of ZIP and gzip (the reflected polynomial 0xEDB88320), in pieces.

#include <cstddef>
#include <cstdint>

namespace mirel {

// Continues crc (0 for the first piece) over size bytes; the result of one
// piece is the crc to pass with the next.
uint32_t crc32(uint32_t crc, const void* data, size_t size);

// The same by tables alone: what crc32 runs on processors without carry-less
// multiplication, callable here so that it is tested where they have it.
uint32_t crc32Tables(uint32_t crc, const void* data, size_t size);

} // namespace mirel
