// Sends XTEST keys, pointer motion and buttons, and client messages to a window.

#include "FakeInput.h"

#include <cstring>

#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>

namespace tesk_test {

// A failed connection leaves the pointer null, so callers check ok() before they use any method
// that sends input.
XInput::XInput(const std::string& display_name) { m_display = XOpenDisplay(display_name.c_str()); }

XInput::~XInput() {
    if (m_display) XCloseDisplay(m_display);
}

void XInput::focus(unsigned long window) {
    XWindowAttributes attributes;
    XGetWindowAttributes(m_display, window, &attributes);
    Window child;
    int x = 0, y = 0;
    // XTEST motion takes screen coordinates, so the window's origin is translated to the root
    // first. A 200x150 window at (0, 0) gets the pointer at (100, 75).
    XTranslateCoordinates(m_display, window, DefaultRootWindow(m_display), 0, 0, &x, &y, &child);
    XTestFakeMotionEvent(m_display, -1, x + attributes.width / 2, y + attributes.height / 2, CurrentTime);
    // The window must be viewable by now, or the server answers with a BadMatch error.
    XSetInputFocus(m_display, window, RevertToPointerRoot, CurrentTime);
    // XSync returns once the server has handled the requests, so the input is already made when
    // the test next pumps the window's own connection. False keeps the events queued here.
    XSync(m_display, False);
}

// The keycode names a physical key without modifiers, so XK_a and XK_A press the same one. A
// keysym that no key carries gives 0.
void XInput::key(unsigned long keysym, bool down) { keycode(XKeysymToKeycode(m_display, keysym), down); }

void XInput::keycode(unsigned int code, bool down) {
    // The server holds the key down until a matching release is sent, and may auto-repeat it
    // meanwhile.
    XTestFakeKeyEvent(m_display, code, down ? True : False, CurrentTime);
    XSync(m_display, False);
}

void XInput::motion(int x, int y) {
    XTestFakeMotionEvent(m_display, -1, x, y, CurrentTime);
    XSync(m_display, False);
}

void XInput::button(unsigned int button, bool down) {
    XTestFakeButtonEvent(m_display, button, down ? True : False, CurrentTime);
    XSync(m_display, False);
}

void XInput::send_delete(unsigned long window) {
    send_protocol_message(window, XInternAtom(m_display, "WM_DELETE_WINDOW", False));
}

void XInput::send_protocol_message(unsigned long window, unsigned long atom) {
    XEvent event;
    std::memset(&event, 0, sizeof event);
    event.xclient.type = ClientMessage;
    event.xclient.window = window;
    event.xclient.message_type = XInternAtom(m_display, "WM_PROTOCOLS", False);
    // Format 32 means the data is read as the longs in data.l, with the protocol atom first and
    // the timestamp second.
    event.xclient.format = 32;
    event.xclient.data.l[0] = static_cast<long>(atom);
    event.xclient.data.l[1] = CurrentTime;
    // With an empty mask the event goes to the client that created the window, whatever events it
    // selected.
    XSendEvent(m_display, window, False, NoEventMask, &event);
    XSync(m_display, False);
}

void XInput::send_key(unsigned long window, unsigned long keysym, bool down) {
    XEvent event;
    std::memset(&event, 0, sizeof event);
    event.xkey.type = down ? KeyPress : KeyRelease;
    event.xkey.display = m_display;
    event.xkey.window = window;
    event.xkey.root = DefaultRootWindow(m_display);
    event.xkey.keycode = XKeysymToKeycode(m_display, keysym);
    event.xkey.same_screen = True;
    // The mask picks the clients that selected this kind of key event. The server's own keyboard
    // state does not change, so no auto-repeat follows, and the zeroed state field means no
    // modifiers.
    XSendEvent(m_display, window, True, down ? KeyPressMask : KeyReleaseMask, &event);
    XSync(m_display, False);
}

} // namespace tesk_test
