#pragma once

// Input for the window tests, as a user's keyboard and mouse would give it.

#include <chrono>
#include <string>
#include <thread>

struct _XDisplay;

namespace tesk_test {

// Real input through the XTEST extension on a connection of the test's own,
// the way a user's keyboard and mouse reach the window.
class XInput {
public:
    explicit XInput(const std::string& display_name);
    ~XInput();
    XInput(const XInput&) = delete;
    XInput& operator=(const XInput&) = delete;

    bool ok() const { return m_display != nullptr; }
    _XDisplay* display() const { return m_display; }

    // Pointer into the window and the input focus on it: without a window
    // manager, XTEST key events go where the focus is.
    void focus(unsigned long window);
    void key(unsigned long keysym, bool down);
    void keycode(unsigned int code, bool down);
    // Screen coordinates.
    void motion(int x, int y);
    void button(unsigned int button, bool down);
    // What a window manager sends when the user clicks the close button.
    void send_delete(unsigned long window);
    // A client message of the WM_PROTOCOLS kind with any first word.
    void send_protocol_message(unsigned long window, unsigned long atom);
    // A synthetic key event sent straight to the window (XSendEvent), which
    // arrives whatever the state of the keyboard.
    void send_key(unsigned long window, unsigned long keysym, bool down);

private:
    _XDisplay* m_display = nullptr;
};

// Calls step() until done() holds or the time runs out; true when it held.
template <class Step, class Done>
bool until(Step step, Done done, int timeout_ms = 3000) {
    auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeout_ms);
    while (true) {
        step();
        if (done()) return true;
        if (std::chrono::steady_clock::now() > deadline) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
}

} // namespace tesk_test
