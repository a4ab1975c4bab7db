// Buffered reads and skips over the archive's header records.

#include "mirel/archive/ZipHeaderReader.h"

#include <climits>
#include <cstring>

#include "mirel/core/Error.h"

namespace mirel {

ZipHeaderReader::ZipHeaderReader(DataSource& source)
    : m_source(source), m_seekable(source.canSeek()), m_base(source.position()) {}

bool ZipHeaderReader::fill(int count) {
    if (m_end - m_at >= count) return true;
    // Keep the unread tail, then top the buffer up behind it.
    std::memmove(m_buffer, m_buffer + m_at, static_cast<size_t>(m_end - m_at));
    m_base += m_at;
    m_end -= m_at;
    m_at = 0;
    while (m_end < count) {
        int got = m_source.read(m_buffer + m_end, BufferSize - m_end);
        if (got <= 0) return false;
        m_end += got;
    }
    return true;
}

bool ZipHeaderReader::read(void* buffer, int count) {
    if (count <= 0) return true;
    if (!fill(count)) return false;
    std::memcpy(buffer, m_buffer + m_at, static_cast<size_t>(count));
    m_at += count;
    return true;
}

void ZipHeaderReader::skip(int64_t count, const char* message) {
    if (count <= 0) return;
    // A count the source's int offsets cannot hold must never turn into a
    // step backwards, which would walk the same headers for ever.
    if (count > INT_MAX - (m_base + m_at)) throw BaseError(message);
    if (!m_seekable) throw DataSourceSeekError();
    if (count <= m_end - m_at) {
        m_at += static_cast<int>(count);
        return;
    }
    int64_t beyond = count - (m_end - m_at); // bytes past what the buffer holds
    m_source.skip(static_cast<int>(beyond));
    m_base += m_end + beyond;
    m_at = 0;
    m_end = 0;
}

void ZipHeaderReader::finish() {
    if (m_at == m_end || !m_seekable) return;
    m_source.seek(position());
    m_base += m_at;
    m_at = 0;
    m_end = 0;
}

} // namespace mirel
