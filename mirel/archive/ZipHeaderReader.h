#pragma once

// The archive reader's walk over the local headers, read through a buffer so
// that a member costs no system call of its own when its headers and data sit
// in bytes already read.

#include <cstdint>

#include "mirel/core/DataSource.h"

namespace mirel {

// Reads forward from where the source stands when it is built. Skips inside
// the buffered bytes move a cursor; longer ones move the source itself with
// skip(), as an unbuffered walk would. A source that cannot seek fails any
// skip with DataSourceSeekError, as its own skip() does.
class ZipHeaderReader {
public:
    static constexpr int BufferSize = 32768; // bytes asked of the source at once

    explicit ZipHeaderReader(DataSource& source);
    ZipHeaderReader(const ZipHeaderReader&) = delete;
    ZipHeaderReader& operator=(const ZipHeaderReader&) = delete;

    // Exactly count bytes (at most BufferSize), or false when the source ends
    // first.
    bool read(void* buffer, int count);
    // Forward by count bytes; a step that takes the position past what an int
    // offset holds throws BaseError(message).
    void skip(int64_t count, const char* message);
    // The source position of the next byte the walk reads.
    int position() const { return static_cast<int>(m_base + m_at); }
    // Moves the source back to just behind the last byte the walk used, so
    // nothing after it counts as read.
    void finish();

private:
    bool fill(int count);

    DataSource& m_source;
    bool m_seekable;
    int64_t m_base; // source position of m_buffer[0]; the source stands at m_base + m_end
    int m_at = 0;
    int m_end = 0;
    uint8_t m_buffer[BufferSize];
};

} // namespace mirel
