// The held-key list's search, growth and removal in press order.

#include "tesk/HeldKeys.h"

#include <cstdlib>
#include <cstring>

namespace Tesk {

// A failed first allocation leaves the capacity at 0, so the first press tries to grow again.
HeldKeys::HeldKeys() { resize(Step); }

HeldKeys::~HeldKeys() { std::free(m_keys); }

bool HeldKeys::held(uint32_t key) const {
    for (int i = 0; i < m_count; ++i)
        if (m_keys[i] == key) return true;
    return false;
}

void HeldKeys::press(uint32_t key) {
    if (held(key)) return;
    if (m_count == m_capacity && !resize(m_capacity + Step)) return;
    m_keys[m_count++] = key;
}

void HeldKeys::release(uint32_t key) {
    for (int i = 0; i < m_count; ++i) {
        if (m_keys[i] != key) continue;
        // Shifting the later keys down keeps press order: with 5 keys held, releasing index 1
        // moves 3.
        std::memmove(m_keys + i, m_keys + i + 1, sizeof(uint32_t) * static_cast<size_t>(m_count - i - 1));
        --m_count;
        break;
    }
    // With 20 slots, 4 keys leave 16 free and the block shrinks to 10, while 5 keys leave it
    // alone.
    if (m_capacity - m_count > Slack && m_count <= m_capacity - Step) resize(m_capacity - Step);
}

bool HeldKeys::resize(int capacity) {
    // The result stays in a local because a failed realloc returns null and leaves the old block
    // valid.
    auto* keys = static_cast<uint32_t*>(std::realloc(m_keys, sizeof(uint32_t) * static_cast<size_t>(capacity)));
    if (!keys) return false;
    m_keys = keys;
    m_capacity = capacity;
    return true;
}

} // namespace Tesk
