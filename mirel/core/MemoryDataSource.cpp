// The memory source's reads and positions within its block.

#include "mirel/core/MemoryDataSource.h"

#include <cstring>

namespace mirel {

// Serves reads by copying from a block at an offset that seek and skip move without checking, so
// both reads test the offset before touching memory. A block that is not owned must outlive the
// source.
MemoryDataSource::MemoryDataSource(const void* data, int length, bool ownsData)
    : m_start(static_cast<const uint8_t*>(data)), m_ownsData(ownsData), m_length(length < 0 ? 0 : length) {}

MemoryDataSource::~MemoryDataSource() {
    // An owned block must come from new uint8_t[] to match this delete[].
    if (m_ownsData) delete[] m_start;
}

int MemoryDataSource::read() {
    if (m_offset < 0 || m_offset >= m_length) return -1;
    return m_start[m_offset++];
}

int MemoryDataSource::read(void* buffer, int count) {
    if (m_offset < 0 || m_offset >= m_length) return -1;
    if (count <= 0) return count;
    int64_t left = m_length - m_offset;
    int n = count < left ? count : static_cast<int>(left);
    std::memcpy(buffer, m_start + m_offset, n);
    m_offset += n;
    return n;
}

} // namespace mirel
