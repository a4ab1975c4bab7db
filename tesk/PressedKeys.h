#pragma once

// The keys that went down during one round of window events, kept so that a
// key pressed and let go again between two frames is still seen.

#include <cstdint>

namespace Tesk {

// A small fixed list: nothing is allocated while events are taken in. Presses
// beyond Capacity in one round are dropped; a hand has fewer fingers.
class PressedKeys {
public:
    static constexpr int Capacity = 16;

    void clear() { m_count = 0; }
    // Listed once however often it is pressed.
    void add(uint32_t key) {
        if (has(key) || m_count == Capacity) return;
        m_keys[m_count++] = key;
    }
    bool has(uint32_t key) const {
        for (int i = 0; i < m_count; ++i)
            if (m_keys[i] == key) return true;
        return false;
    }
    int count() const { return m_count; }
    uint32_t at(int i) const { return m_keys[i]; }

private:
    uint32_t m_keys[Capacity] = {};
    int m_count = 0;
};

} // namespace Tesk
