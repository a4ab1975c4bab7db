// Reads a stored member's bytes straight from the shared archive source.

#include "mirel/archive/ZipStoredSource.h"

namespace mirel {

ZipStoredSource::ZipStoredSource(const CountedRef<DataSource>& archive, uint32_t size)
    : m_archive(archive), m_size(size) {}

int ZipStoredSource::read() {
    uint8_t byte;
    return read(&byte, 1) == 1 ? byte : -1;
}

int ZipStoredSource::read(void* buffer, int count) {
    if (count <= 0) return count;
    int64_t left = m_size - m_delivered;
    if (left == 0) return -1;
    int got = m_archive->read(buffer, count < left ? count : static_cast<int>(left));
    if (got <= 0) return -1;
    m_delivered += got;
    return got;
}

} // namespace mirel
