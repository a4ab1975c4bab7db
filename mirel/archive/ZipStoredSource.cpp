/*
 * Serves a stored archive member by passing reads through to the shared archive source, cut off at
 * the member's size so that a reader stops before the next header.
 */
#include "mirel/archive/ZipStoredSource.h"

#include <climits>

namespace mirel {

ZipStoredSource::ZipStoredSource(const CountedRef<DataSource>& archive, uint32_t size)
    : m_archive(archive), m_size(size > uint32_t(INT_MAX) ? INT_MAX : static_cast<int>(size)) {}

int ZipStoredSource::read() {
    uint8_t byte;
    return read(&byte, 1) == 1 ? byte : -1;
}

int ZipStoredSource::read(void* buffer, int count) {
    if (count <= 0) return count;
    // With m_size 10 and 8 bytes delivered, a request for 5 is cut to 2 and the next one returns
    // -1.
    int left = m_size - m_delivered;
    if (left == 0) return -1;
    int got = m_archive->read(buffer, count < left ? count : left);
    if (got <= 0) return -1;
    m_delivered += got;
    return got;
}

} // namespace mirel
