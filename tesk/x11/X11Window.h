#pragma once

// The Linux window under the OpenGL device.

#include <vector>

#include "tesk/HeldKeys.h"
#include "tesk/PressedKeys.h"
#include "tesk/Status.h"

// Xlib stays out of this header: it defines macros (Status, None, Bool, True)
// that would break every file including the device.
struct _XDisplay;
union _XEvent;

namespace Tesk {

struct IconImage;

// The Linux window under the OpenGL device: the X display, full-screen video
// modes through the XFree86 video-mode extension, one fixed-size window, and
// the input state the device reports (held keys, the keys pressed during the
// last pump, pointer, closed flag). Only the window manager's close request
// closes it: which keys end the game is the game's business.
class X11Window {
public:
    // Raw-event hook: set *handled to non-zero to stop the window's own handling.
    using EventHook = void (*)(X11Window* window, void* data, _XEvent* event, int* handled);

    // Trace bits: operations, and calls into X and the extension.
    enum : int { TraceOperations = 2, TraceCalls = 4 };
    static int trace_mask;

    X11Window();
    ~X11Window();
    X11Window(const X11Window&) = delete;
    X11Window& operator=(const X11Window&) = delete;

    Status open_display();
    void close_display();
    // Whether a full-screen mode at least this large exists (depth is only traced).
    Status check_display_mode(int width, int height, int depth);
    // Switches to the closest such mode.
    Status set_display_mode(int width, int height, int depth);
    // Switches back to the mode in use when the server started (the first mode line).
    Status set_default_display_mode();
    Status create_window(const char* title, int width, int height, bool fullscreen, bool border);
    void destroy_window();
    // Handles every pending event without blocking; pressed_keys() then lists
    // the keys that went down meanwhile.
    void pump_events();
    // Handles events, blocking, until the window is closed.
    void wait_closed();
    void set_event_callback(EventHook hook, void* data);

    // The smallest size the player can make the window, pixels.
    static constexpr int MinimumWidth = 160;
    static constexpr int MinimumHeight = 120;

    // WM_CLASS of the windows created from now on: instance and class name,
    // each cut to 63 characters.
    void set_class_hint(const char* name, const char* class_name);
    // _NET_WM_ICON of the window: every picture, largest last as they come.
    void set_icons(const IconImage* icons, int count);

    // Full screen at the desktop's own size, without a change of video mode:
    // the window manager's full-screen state where one offers it, else an
    // undecorated window the screen's size at its origin, in front. Leaving
    // gives back the size and place the window had before.
    void set_desktop_fullscreen(bool on);
    bool desktop_fullscreen() const { return m_desktopFullscreen; }
    // Out of the full screen of create_window (video mode left to the
    // caller): the pointer let go, the cursor and decorations back.
    void leave_grabbed_fullscreen();
    // Whether a window manager that offers _NET_WM_STATE_FULLSCREEN runs.
    bool window_manager_fullscreen() const;

    _XDisplay* display() const { return m_display; }
    int screen() const { return m_screen; }
    unsigned long window() const { return m_window; }
    bool closed() const { return m_closed; }
    bool grabbed() const { return m_grabbed; }
    int width() const { return m_width; }
    int height() const { return m_height; }
    int pointer_x() const { return m_pointerX; }
    int pointer_y() const { return m_pointerY; }
    int buttons() const { return m_buttons; }
    const unsigned int* held_keys() const { return m_held.keys(); }
    int held_count() const { return m_held.count(); }
    int held_capacity() const { return m_held.capacity(); }
    bool key_held(unsigned int keysym) const { return m_held.held(keysym); }
    const PressedKeys& pressed_keys() const { return m_pressed; }

private:
    void handle_event();
    // A press of a key not held yet: the server's auto-repeat is no new press.
    void key_pressed(unsigned int keysym) {
        if (!m_held.held(keysym)) m_pressed.add(keysym);
        m_held.press(keysym);
    }
    bool is_repeat(const _XEvent& release);
    void key_released(unsigned int keysym) { m_held.release(keysym); }
    void hide_cursor();
    void set_decorations(bool undecorated);
    void send_fullscreen_state(bool on);
    void set_identity_properties(const char* title);

    int m_width = 0;
    int m_height = 0;
    _XDisplay* m_display = nullptr;
    int m_screen = 0;
    unsigned long m_root = 0;
    unsigned long m_window = 0;
    unsigned long m_deleteAtom = 0;
    void* m_visual = nullptr; // Visual*
    bool m_grabbed = false;
    bool m_closed = false;
    int m_pointerX = 0;
    int m_pointerY = 0;
    int m_buttons = 0;
    HeldKeys m_held;
    PressedKeys m_pressed;
    bool m_detectableRepeat = false; // the server sends no release between repeats
    EventHook m_hook = nullptr;
    void* m_hookData = nullptr;
    bool m_desktopFullscreen = false;
    bool m_byWindowManager = false; // the desktop full screen is the window manager's state
    int m_savedX = 0, m_savedY = 0, m_savedWidth = 0, m_savedHeight = 0;
    char m_className[2][64] = {{}, {}};
    std::vector<long> m_iconData; // _NET_WM_ICON: width, height, ARGB pixels, per picture
};

} // namespace Tesk
