#pragma once

// A sink that collects its bytes in memory.

#include <cstdint>

#include "mirel/core/DataSink.h"

namespace mirel {

// Collects bytes in memory, growing by whole steps; a step of 0 makes it a
// fixed-size buffer that throws MemoryDataSinkFullError when full.
class MemoryDataSink : public DataSink {
public:
    MemoryDataSink(int capacity, int step);
    ~MemoryDataSink() override;
    MemoryDataSink(const MemoryDataSink&) = delete;
    MemoryDataSink& operator=(const MemoryDataSink&) = delete;

    int write(uint8_t byte) override;
    int write(const void* buffer, int count) override;
    int position() override { return m_written; }

    // The first position() bytes are the data; nothing follows them.
    const uint8_t* data() const { return m_buffer; }
    int capacity() const { return m_capacity; }

private:
    void makeRoom(int need);

    uint8_t* m_buffer;
    int m_capacity;
    int m_step;
    int m_written = 0;
};

} // namespace mirel
