// The window tree walk and the wait for a titled window to be on screen.

#include "TitledWindow.h"

#include <chrono>
#include <string>
#include <thread>

#include <X11/Xlib.h>

#include "ChildProcess.h"

namespace tesk_test {

namespace {
constexpr int PollMs = 50;
}

// Tests the window itself before its children, so a match hides any deeper window of the same
// title.
unsigned long find_titled_window(_XDisplay* display, unsigned long window, const char* title) {
    char* name = nullptr;
    if (XFetchName(display, window, &name) && name) {
        bool match = std::string(name) == title;
        // The name belongs to Xlib and is freed on both outcomes, after the comparison has used
        // it.
        XFree(name);
        if (match) return window;
    }
    Window root, parent, *children = nullptr;
    unsigned int count = 0;
    if (!XQueryTree(display, window, &root, &parent, &children, &count)) return 0;
    Window found = 0;
    // The first hit ends the loop, so later siblings are not visited.
    for (unsigned int i = 0; i < count && !found; i++) found = find_titled_window(display, children[i], title);
    if (children) XFree(children);
    return found;
}

unsigned long wait_titled_window(_XDisplay* display, const char* title, ChildProcess& process, int timeout_ms) {
    auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeout_ms);
    while (std::chrono::steady_clock::now() < deadline && process.running()) {
        // Each round searches again from the root, since the program may create its window or set
        // its title at any moment.
        Window w = find_titled_window(display, DefaultRootWindow(display), title);
        XWindowAttributes attributes;
        // A window can carry its title before it is mapped. IsViewable also requires its ancestors
        // to be mapped; until then the wait goes on.
        if (w && XGetWindowAttributes(display, w, &attributes) && attributes.map_state == IsViewable) return w;
        std::this_thread::sleep_for(std::chrono::milliseconds(PollMs));
    }
    return 0;
}

} // namespace tesk_test
