#pragma once

// The keys a window holds down now, in press order: the list both windows
// answer key_down from.

#include <cstdint>

namespace Tesk {

// A key listed once however often its press repeats. The block grows by Step
// slots when full and gives Step back when more than Slack stand free; a
// failed growth drops the new key rather than write past the list, and a
// failed shrink keeps the larger block.
class HeldKeys {
public:
    static constexpr int Step = 10;  // slots
    static constexpr int Slack = 15; // slots

    HeldKeys();
    ~HeldKeys();
    HeldKeys(const HeldKeys&) = delete;
    HeldKeys& operator=(const HeldKeys&) = delete;

    bool held(uint32_t key) const;
    void press(uint32_t key);
    void release(uint32_t key);

    const uint32_t* keys() const { return m_keys; }
    int count() const { return m_count; }
    int capacity() const { return m_capacity; }

private:
    bool resize(int capacity);

    uint32_t* m_keys = nullptr;
    int m_capacity = 0;
    int m_count = 0;
};

} // namespace Tesk
