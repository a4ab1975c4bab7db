#pragma once

// An X server without -noreset resets when its last client leaves, and
// refuses connections while it does; a test that checks the display and then
// opens a device can fall into that gap. Holding one connection for the whole
// test keeps the server from resetting under it.

#include <chrono>
#include <thread>

// Declared here rather than through Xlib.h, whose Status macro would clash
// with the engine's Tesk::Status in the tests that include this.
struct _XDisplay;
extern "C" {
_XDisplay* XOpenDisplay(const char* name);
int XCloseDisplay(_XDisplay* display);
}

class DisplayKeeper {
public:
    // Tries for up to two seconds; display() is null when that failed.
    DisplayKeeper() {
        for (int attempt = 0; attempt < 40 && !m_display; attempt++) {
            m_display = XOpenDisplay(nullptr);
            if (!m_display) std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
    }
    ~DisplayKeeper() {
        if (m_display) XCloseDisplay(m_display);
    }
    DisplayKeeper(const DisplayKeeper&) = delete;
    DisplayKeeper& operator=(const DisplayKeeper&) = delete;

    _XDisplay* display() const { return m_display; }

private:
    _XDisplay* m_display = nullptr;
};
