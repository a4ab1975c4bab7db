// The memory sink's growth by steps and its writes.

#include "mirel/core/MemoryDataSink.h"

#include <cstring>

#include "mirel/core/Error.h"

namespace mirel {

// Appends to a buffer it owns, with makeRoom called before each store so that the copy always
// fits. Growth moves the data to a new block, so a pointer taken from data() is invalid after a
// write that grows.
MemoryDataSink::MemoryDataSink(int capacity, int step)
    : m_buffer(new uint8_t[capacity > 0 ? capacity : 0]), m_capacity(capacity > 0 ? capacity : 0),
      m_step(step < 0 ? 0 : step) {}

MemoryDataSink::~MemoryDataSink() { delete[] m_buffer; }

void MemoryDataSink::makeRoom(int need) {
    int room = m_capacity - m_written;
    if (need <= room) return;
    if (m_step == 0) throw MemoryDataSinkFullError();
    // Rounds up past the shortage: with a step of 16, room 4 and need 14, the 10 missing bytes add
    // 16; a shortage of exactly 16 adds 32.
    int extra = ((need - room) / m_step + 1) * m_step;
    auto* grown = new uint8_t[m_capacity + extra];
    std::memcpy(grown, m_buffer, m_written);
    delete[] m_buffer;
    m_buffer = grown;
    m_capacity += extra;
}

int MemoryDataSink::write(uint8_t byte) {
    makeRoom(1);
    m_buffer[m_written++] = byte;
    return 1;
}

int MemoryDataSink::write(const void* buffer, int count) {
    if (count <= 0) return 0;
    makeRoom(count);
    std::memcpy(m_buffer + m_written, buffer, count);
    m_written += count;
    return count;
}

} // namespace mirel
