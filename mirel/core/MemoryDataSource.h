#pragma once

// A source over a block of memory.

#include <cstdint>

#include "mirel/core/DataSource.h"

namespace mirel {

// Reads a block of memory. A position moved before the start or past the end
// reads as end of data: nothing outside the block is ever touched.
class MemoryDataSource : public DataSource {
public:
    MemoryDataSource(const void* data, int length, bool ownsData);
    ~MemoryDataSource() override;
    MemoryDataSource(const MemoryDataSource&) = delete;
    MemoryDataSource& operator=(const MemoryDataSource&) = delete;

    bool canSeek() override { return true; }
    int read() override;
    int read(void* buffer, int count) override;
    void seek(int offset) override { m_offset = offset; }
    void skip(int delta) override { m_offset += delta; }
    int length() override { return m_length; }
    int position() override { return static_cast<int>(m_offset); }

    const uint8_t* data() const { return m_start; }

private:
    const uint8_t* m_start;
    int64_t m_offset = 0; // wide, so that skips never overflow
    bool m_ownsData;
    int m_length;
};

} // namespace mirel
