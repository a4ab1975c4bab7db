// The X display and video modes, the window, its events and the held-key list.

#include "tesk/x11/X11Window.h"

#include <unistd.h>

#include <cstring>

#include <X11/Xatom.h>
#include <X11/XKBlib.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/xf86vmode.h>
#undef Status

#include "tesk/Device.h"
#include "tesk/Trace.h"

namespace Tesk {

// Runs one X connection and one window on it: video modes, window properties, two kinds of full
// screen and input. open_display comes first, since the connection, screen and visual it stores
// are used by nearly everything else; create_window then makes the window, and destroy_window must
// run before close_display. Events flow from pump_events or wait_closed through handle_event,
// which offers each one to the hook before updating keys, pointer, buttons and size. m_grabbed
// marks full screen made by create_window, m_desktopFullscreen the kind that
// set_desktop_fullscreen switches on and off.
int X11Window::trace_mask = 0;

namespace {

// StructureNotifyMask brings the MapNotify that create_window waits for and the ConfigureNotify
// that keeps the size current; without it create_window would never return.
constexpr long WindowEventMask = KeyPressMask | KeyReleaseMask | ButtonPressMask | ButtonReleaseMask |
                                 PointerMotionMask | ButtonMotionMask | VisibilityChangeMask | StructureNotifyMask;
constexpr int ButtonStateShift = 8; // Button1Mask is bit 8 of an event's state
// A mode is taken only when its squared distance from the wanted size is below this, so it also
// bounds how much larger a mode may be.
constexpr int BestScoreStart = 999999999;

// _NET_WM_STATE client message actions.
constexpr long NetWmStateRemove = 0;
constexpr long NetWmStateAdd = 1;
constexpr long NetWmSourceApplication = 1;

// _MOTIF_WM_HINTS: flags, functions, decorations, input mode.
constexpr long MotifDecorationsGiven = 2;
constexpr long MotifAllDecorations = 7;

// Predicate for XIfEvent, with arg pointing at the window id. Xlib calls it while searching its
// queue, so it must not call Xlib itself.
Bool is_map_of(Display*, XEvent* event, XPointer arg) {
    return event->type == MapNotify && event->xmap.window == *reinterpret_cast<Window*>(arg);
}

// The mode lines of the screen, first the one in use; released on scope exit.
struct ModeLines {
    XF86VidModeModeInfo** modes = nullptr;
    int count = 0;
    ~ModeLines() {
        if (!modes) return;
        // Private data is a separate allocation reached through the list, so it has to go before
        // the list itself.
        for (int i = 0; i < count; ++i)
            if (modes[i]->privsize > 0 && modes[i]->c_private) XFree(modes[i]->c_private);
        XFree(modes);
    }
    // Call this once for each object: a second read would overwrite the pointer the destructor has
    // to free.
    bool read(Display* display, int screen) { return XF86VidModeGetAllModeLines(display, screen, &count, &modes); }
};

// The prelude of the three video-mode operations: the extension must be
// there and give at least minimum mode lines. Each failure writes its
// operation's own trace line (format with the window's %x).
bool read_mode_lines(const X11Window* window, Display* display, int screen, ModeLines& lines, int minimum,
                     const char* no_extension, const char* no_lines) {
    int event_base = 0, error_base = 0;
    if (!XF86VidModeQueryExtension(display, &event_base, &error_base)) {
        trace(X11Window::trace_mask, X11Window::TraceOperations, no_extension, trace_id(window));
        return false;
    }
    // With a minimum of 0 an empty list passes, and the callers' loops then find nothing and
    // report NoVideoMode. set_default_display_mode asks for 1 because it uses modes[0] directly.
    if (!lines.read(display, screen) || lines.count < minimum) {
        trace(X11Window::trace_mask, X11Window::TraceOperations, no_lines, trace_id(window));
        return false;
    }
    return true;
}

} // namespace

X11Window::X11Window() = default;

X11Window::~X11Window() {
    // A device destroyed after a failed open still holds its connection.
    if (m_display) XCloseDisplay(m_display);
}

// Repeated calls keep the connection and return Ok, so GLXPlatform can call this from check_mode,
// open and prepare_desktop_fullscreen without minding which came first.
Status X11Window::open_display() {
    trace(trace_mask, TraceOperations, "Tesk::X11Window(%x)::open_display()\n", trace_id(this));
    if (m_display) {
        trace(trace_mask, TraceOperations, "Tesk::X11Window(%x)::open_display() - display already open\n",
              trace_id(this));
        return Ok;
    }
    trace(trace_mask, TraceCalls, "Tesk::X11Window(%x)::open_display() - calling XOpenDisplay(NULL)\n", trace_id(this));
    m_display = XOpenDisplay(nullptr);
    if (!m_display) {
        trace(trace_mask, TraceOperations, "Tesk::X11Window(%x)::open_display() - display open failed\n",
              trace_id(this));
        return NoDisplay;
    }
    m_screen = DefaultScreen(m_display);
    m_visual = DefaultVisual(m_display, m_screen);
    trace(trace_mask, TraceOperations, "Tesk::X11Window(%x)::open_display() - display opened.\n", trace_id(this));
    return Ok;
}

// Clearing m_display turns later calls of the guarded methods into no-ops. destroy_window is one
// of them, so after this it would no longer reset m_window.
void X11Window::close_display() {
    trace(trace_mask, TraceOperations, "Tesk::X11Window(%x)::close_display()\n", trace_id(this));
    if (!m_display) return;
    trace(trace_mask, TraceCalls, "Tesk::X11Window(%x)::close_display() - calling XCloseDisplay(%x)\n", trace_id(this),
          trace_id(m_display));
    XCloseDisplay(m_display);
    m_display = nullptr;
}

// Only asks, without switching. A mode must be large enough in both directions: for 800x600,
// 1024x768 fits, but 1280x576 does not because 576 is below 600. An empty list gives NoVideoMode.
Status X11Window::check_display_mode(int width, int height, int depth) {
    trace(trace_mask, TraceOperations, "Tesk::X11Window(%x)::check_display_mode(%d, %d, %d)", trace_id(this), width,
          height, depth);
    ModeLines lines;
    if (!read_mode_lines(this, m_display, m_screen, lines, 0,
                         "Tesk::X11Window(%x)::check_display_mode() exit - no xf86vmode extension\n",
                         "Tesk::X11Window(%x)::check_display_mode() exit - xf86vmode extension failed\n"))
        return VideoModeChangeFailed;
    Status status = NoVideoMode;
    for (int i = 0; i < lines.count; ++i) {
        const XF86VidModeModeInfo* mode = lines.modes[i];
        bool fits = mode->hdisplay >= width && mode->vdisplay >= height;
        if (fits) status = Ok;
        trace(trace_mask, TraceOperations, "Tesk::X11Window(%x)::check_display_mode() - mode %d: %dx%d - %s",
              trace_id(this), i, mode->hdisplay, mode->vdisplay, fits ? "OK" : "too small");
    }
    trace(trace_mask, TraceOperations, "Tesk::X11Window(%x)::check_display_mode() exit - %s mode found\n",
          trace_id(this), status == Ok ? "" : "no");
    return status;
}

// Switches to the mode nearest in size among those that hold the whole picture. For 800x600,
// 1024x768 scores 224² + 168² = 78400 and 1280x1024 scores 480² + 424² = 410176, so the first is
// taken. An exact match scores 0.
Status X11Window::set_display_mode(int width, int height, int depth) {
    trace(trace_mask, TraceOperations, "Tesk::X11Window(%x)::set_display_mode(%d, %d, %d)", trace_id(this), width,
          height, depth);
    ModeLines lines;
    if (!read_mode_lines(this, m_display, m_screen, lines, 0,
                         "Tesk::X11Window(%x)::set_display_mode() exit - no xf86vmode extension\n",
                         "Tesk::X11Window(%x)::set_display_mode() exit - xf86vmode failed\n"))
        return VideoModeChangeFailed;
    int best = -1;
    long long best_score = BestScoreStart;
    for (int i = 0; i < lines.count; ++i) {
        const XF86VidModeModeInfo* mode = lines.modes[i];
        if (mode->hdisplay < width || mode->vdisplay < height) continue;
        long long dx = mode->hdisplay - width;
        long long dy = mode->vdisplay - height;
        long long score = dx * dx + dy * dy;
        // Strictly less, so among modes of equal size the one listed first stays chosen.
        if (score < best_score) {
            best = i;
            best_score = score;
        }
    }
    if (best < 0) {
        trace(trace_mask, TraceOperations, "Tesk::X11Window(%x)::set_display_mode() exit - no suitable mode\n",
              trace_id(this));
        return NoVideoMode;
    }
    trace(trace_mask, TraceCalls,
          "Tesk::X11Window(%x)::set_display_mode() - calling XF86VidModeSwitchToMode(%x, %d, %d)\n", trace_id(this),
          trace_id(m_display), m_screen, best);
    if (!XF86VidModeSwitchToMode(m_display, m_screen, lines.modes[best])) {
        trace(trace_mask, TraceOperations, "Tesk::X11Window(%x)::set_display_mode() exit - video mode set failed\n",
              trace_id(this));
        return VideoModeChangeFailed;
    }
    // A mode smaller than the screen shows only part of it; this brings the top left corner into
    // view, where create_window puts a full-screen window.
    XF86VidModeSetViewPort(m_display, m_screen, 0, 0);
    // The switch is a request without reply: make sure it has happened before saying so.
    XSync(m_display, False);
    trace(trace_mask, TraceOperations | TraceCalls,
          "Tesk::X11Window(%x)::set_display_mode() exit - video mode set OK\n", trace_id(this));
    return Ok;
}

// Needs the connection still open, which is why GLXPlatform::close calls it after destroying the
// window but before closing the display.
Status X11Window::set_default_display_mode() {
    trace(trace_mask, TraceOperations, "Tesk::X11Window(%x)::set_default_display_mode()", trace_id(this));
    // The first mode line is the one the server started in.
    ModeLines lines;
    if (!read_mode_lines(this, m_display, m_screen, lines, 1,
                         "Tesk::X11Window(%x)::set_default_display_mode() - no xf86vm extension\n",
                         "Tesk::X11Window(%x)::set_default_display_mode() exit - xf86vm extension failed\n"))
        return VideoModeChangeFailed;
    trace(trace_mask, TraceCalls,
          "Tesk::X11Window(%x)::set_default_display_mode() - XF86VidModeSwitchToMode(%x, %x, 0)\n", trace_id(this),
          trace_id(m_display), m_screen);
    bool switched = XF86VidModeSwitchToMode(m_display, m_screen, lines.modes[0]);
    if (!switched) {
        trace(trace_mask, TraceOperations, "Tesk::X11Window(%x)::set_default_display_mode() exit - %s\n",
              trace_id(this), "failed");
        return VideoModeChangeFailed;
    }
    XSync(m_display, False);
    return Ok;
}

// Needs open_display to have succeeded. The properties are written before the window is mapped, so
// the window manager finds them when it first handles the window. Full screen here means an
// undecorated, grabbed window at the top left; the video mode is switched separately, by
// set_display_mode.
Status X11Window::create_window(const char* title, int width, int height, bool fullscreen, bool border) {
    trace(trace_mask, TraceOperations, "Tesk::X11Window(%x)::create_window(%s, %d, %d, %d, %d)\n", trace_id(this),
          title ? title : "<empty>", width, height, fullscreen, border);
    // The object can make another window after destroy_window, so state left by the previous one
    // is reset here.
    m_grabbed = false;
    m_closed = false;
    m_desktopFullscreen = false;
    m_root = RootWindow(m_display, m_screen);

    XSetWindowAttributes attributes;
    std::memset(&attributes, 0, sizeof attributes);
    attributes.background_pixel = BlackPixel(m_display, m_screen);
    attributes.border_pixel = BlackPixel(m_display, m_screen);
    attributes.backing_store = NotUseful;
    attributes.save_under = False;
    attributes.event_mask = WindowEventMask;
    int depth = DefaultDepth(m_display, m_screen);
    Visual* visual = static_cast<Visual*>(m_visual);
    trace(trace_mask, TraceCalls,
          "Tesk::X11Window(%x)::create_window() - calling XCreateWindow(%x, %x, 0, 0, %d, %d, 0, %d, "
          "InputOutput, %d, CWBackPixel | CWBorderPixel | CWBackingStore | CWEventMask | CWSaveUnder, "
          "%x)\n",
          trace_id(this), trace_id(m_display), static_cast<unsigned int>(m_root), width, height, depth,
          static_cast<int>(visual->visualid), trace_id(&attributes));
    m_window = XCreateWindow(m_display, m_root, 0, 0, width, height, 0, depth, InputOutput, visual,
                             CWBackPixel | CWBorderPixel | CWBackingStore | CWEventMask | CWSaveUnder, &attributes);
    XStoreName(m_display, m_window, title ? title : "");

    // With neither flag the property stays unset and the window manager decorates as it likes.
    // GLXPlatform::open passes border as false, so its full-screen windows ask for no decorations
    // and its ordinary ones take this default.
    if (fullscreen || border) {
        Atom hints_atom = XInternAtom(m_display, "_MOTIF_WM_HINTS", False);
        // Format-32 properties travel as longs in Xlib.
        long hints[4] = {MotifDecorationsGiven, 0, border ? MotifAllDecorations : 0, 0};
        trace(trace_mask, TraceCalls, "Tesk::X11Window(%x)::create_window() - XChangeProperty() (window decorations)\n",
              trace_id(this));
        XChangeProperty(m_display, m_window, hints_atom, hints_atom, 32, PropModeReplace,
                        reinterpret_cast<unsigned char*>(hints), 4);
    }

    // The player may resize and maximise the window; the view follows.
    XSizeHints* size = XAllocSizeHints();
    size->flags = PMinSize | PSize;
    // The smaller of the two, so that a window created below the usual minimum is not given a
    // minimum larger than itself.
    size->min_width = width < MinimumWidth ? width : MinimumWidth;
    size->min_height = height < MinimumHeight ? height : MinimumHeight;
    size->width = width;
    size->height = height;
    XSetWMNormalHints(m_display, m_window, size);
    XFree(size);
    set_identity_properties(title);

    Atom delete_atom = XInternAtom(m_display, "WM_DELETE_WINDOW", False);
    // handle_event compares incoming client messages with this atom. Registering it makes the
    // window manager send a message on closing instead of cutting the connection.
    m_deleteAtom = delete_atom;
    XSetWMProtocols(m_display, m_window, &delete_atom, 1);

    // A held key then repeats as presses alone; without it every repeat is a
    // release and a press, which is_repeat() tells from a real one.
    Bool detectable = False;
    // Both results count: the call may succeed while the server reports that it does not support
    // the setting. is_repeat then does the work.
    m_detectableRepeat = XkbSetDetectableAutoRepeat(m_display, True, &detectable) && detectable;

    XClearWindow(m_display, m_window);
    XMapWindow(m_display, m_window);
    trace(trace_mask, TraceCalls, "Tesk::X11Window(%x)::create_window() - waiting for window map event\n",
          trace_id(this));
    XEvent mapped;
    Window self = m_window;
    // Blocks until this window is mapped and takes only that event, leaving the others queued for
    // handle_event. The wait matters for full screen, because a pointer grab fails on a window
    // that is not viewable yet.
    XIfEvent(m_display, &mapped, is_map_of, reinterpret_cast<XPointer>(&self));

    if (fullscreen) {
        XMoveWindow(m_display, m_window, 0, 0);
        XRaiseWindow(m_display, m_window);
        XWarpPointer(m_display, None, m_window, 0, 0, 0, 0, 0, 0);
        XFlush(m_display);
        XF86VidModeSetViewPort(m_display, m_screen, 0, 0);
        trace(trace_mask, TraceCalls,
              "Tesk::X11Window(%x)::create_window() - XGrabPointer(%x, %x, False, 0, GrabModeAsync, "
              "GrabModeAsync, %x, None, CurrentTime)\n",
              trace_id(this), trace_id(m_display), static_cast<unsigned int>(m_window),
              static_cast<unsigned int>(m_window));
        XGrabPointer(m_display, m_window, False, 0, GrabModeAsync, GrabModeAsync, m_window, None, CurrentTime);
        // Tells leave_grabbed_fullscreen and destroy_window that there are a grab and a hidden
        // cursor to undo.
        m_grabbed = true;
        hide_cursor();
    }

    // The requested size holds until a ConfigureNotify reports the real one.
    m_width = width;
    m_height = height;
    return Ok;
}

// X has no call to hide the pointer, so the window gets a one-pixel cursor with nothing in it. The
// cleared bitmap serves as both shape and mask, and a mask of zeros draws no pixel, so the colours
// do not matter.
void X11Window::hide_cursor() {
    Pixmap blank = XCreatePixmap(m_display, m_root, 1, 1, 1);
    XGCValues values;
    values.function = GXclear;
    GC gc = XCreateGC(m_display, blank, GCFunction, &values);
    // A new pixmap has undefined contents; GXclear writes zeros whatever the foreground colour is.
    XFillRectangle(m_display, blank, gc, 0, 0, 1, 1);
    XColor black;
    std::memset(&black, 0, sizeof black);
    Cursor cursor = XCreatePixmapCursor(m_display, blank, blank, &black, &black, 0, 0);
    XFreePixmap(m_display, blank);
    XFreeGC(m_display, gc);
    XDefineCursor(m_display, m_window, cursor);
    // The window keeps the cursor; the id is not needed again.
    XFreeCursor(m_display, cursor);
}

// Copies both names, so the caller's strings need not outlive the call, and treats null as empty.
// The window gets them from set_identity_properties during create_window, so a call made later
// affects only the next window.
void X11Window::set_class_hint(const char* name, const char* class_name) {
    const char* names[2] = {name ? name : "", class_name ? class_name : ""};
    for (int i = 0; i < 2; ++i) {
        std::strncpy(m_className[i], names[i], sizeof m_className[i] - 1);
        // strncpy writes no terminator when the name fills the space, so a name too long is cut
        // and ended here.
        m_className[i][sizeof m_className[i] - 1] = '\0';
    }
}

// What the desktop matches the window with and shows for it: its class, its
// title in UTF-8, the process and machine it belongs to, and its icon.
void X11Window::set_identity_properties(const char* title) {
    // With both names empty no class is set at all; one alone is enough to write the pair.
    if (m_className[0][0] || m_className[1][0]) {
        XClassHint hint;
        hint.res_name = m_className[0];
        hint.res_class = m_className[1];
        XSetClassHint(m_display, m_window, &hint);
    }
    const char* name = title ? title : "";
    Atom utf8 = XInternAtom(m_display, "UTF8_STRING", False);
    XChangeProperty(m_display, m_window, XInternAtom(m_display, "_NET_WM_NAME", False), utf8, 8, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(name), static_cast<int>(std::strlen(name)));
    // A process id means something only together with the machine it runs on.
    char host[256] = {};
    // The buffer starts zeroed and its last byte is never offered, so even a name that was cut
    // short ends properly.
    if (gethostname(host, sizeof host - 1) == 0) {
        XTextProperty machine;
        char* list[1] = {host};
        if (XStringListToTextProperty(list, 1, &machine)) {
            XSetWMClientMachine(m_display, m_window, &machine);
            XFree(machine.value);
        }
        // Format-32 data is read as longs, so the id is widened before its address is passed.
        long pid = static_cast<long>(getpid());
        XChangeProperty(m_display, m_window, XInternAtom(m_display, "_NET_WM_PID", False), XA_CARDINAL, 32,
                        PropModeReplace, reinterpret_cast<unsigned char*>(&pid), 1);
    }
    // Icons handed over before the window existed were only stored by set_icons; this is where
    // they reach it.
    if (!m_iconData.empty())
        XChangeProperty(m_display, m_window, XInternAtom(m_display, "_NET_WM_ICON", False), XA_CARDINAL, 32,
                        PropModeReplace, reinterpret_cast<unsigned char*>(m_iconData.data()),
                        static_cast<int>(m_iconData.size()));
}

// Builds one list with each icon's width, height and pixels, one icon after another: a 16x16 icon
// adds 2 + 256 = 258 values, and a 32x32 one after it 1026 more. Each call replaces the whole
// list. Icons without pixels or with a size out of range are skipped, not reported.
void X11Window::set_icons(const IconImage* icons, int count) {
    m_iconData.clear();
    for (int i = 0; i < count; ++i) {
        const IconImage& icon = icons[i];
        if (icon.width <= 0 || icon.height <= 0 || !icon.rgba) continue;
        if (icon.width > 1024 || icon.height > 1024) continue; // far beyond any icon a desktop shows
        m_iconData.push_back(icon.width);
        m_iconData.push_back(icon.height);
        const unsigned char* p = icon.rgba;
        // The limits above keep this product at 1048576 or less. Bytes R, G, B, A of 12, 34, 56,
        // FF in hexadecimal become FF123456.
        for (int n = icon.width * icon.height; n > 0; --n, p += 4) {
            // Format-32 properties travel as longs, one ARGB value in each.
            unsigned long argb = (static_cast<unsigned long>(p[3]) << 24) | (static_cast<unsigned long>(p[0]) << 16) |
                                 (static_cast<unsigned long>(p[1]) << 8) | p[2];
            m_iconData.push_back(static_cast<long>(argb));
        }
    }
    // Without a window the list just waits in m_iconData for create_window.
    if (!m_display || !m_window) return;
    Atom icon_atom = XInternAtom(m_display, "_NET_WM_ICON", False);
    if (m_iconData.empty()) {
        // No usable icon means removing the old one, so a count of 0 clears the window's icon.
        XDeleteProperty(m_display, m_window, icon_atom);
    } else {
        XChangeProperty(m_display, m_window, icon_atom, XA_CARDINAL, 32, PropModeReplace,
                        reinterpret_cast<unsigned char*>(m_iconData.data()), static_cast<int>(m_iconData.size()));
    }
    // Done before anybody asks: the desktop may look at once.
    XSync(m_display, False);
}

// Tells whether the window manager can do full screen itself, which decides the route
// set_desktop_fullscreen takes. Any failed query counts as no. It reads m_root, so create_window
// must have run.
bool X11Window::window_manager_fullscreen() const {
    if (!m_display) return false;
    Atom type = None;
    int format = 0;
    unsigned long items = 0, after = 0;
    unsigned char* data = nullptr;
    // A window manager that follows the desktop conventions names its check window on the root...
    Atom check = XInternAtom(m_display, "_NET_SUPPORTING_WM_CHECK", False);
    if (XGetWindowProperty(m_display, m_root, check, 0, 1, False, XA_WINDOW, &type, &format, &items, &after, &data) !=
        Success)
        return false;
    // A property that does not exist still returns Success, only with no items, so the count has
    // to be checked as well.
    bool running = data && items == 1;
    if (data) XFree(data);
    if (!running) return false;
    // ... and lists what it supports.
    data = nullptr;
    Atom supported = XInternAtom(m_display, "_NET_SUPPORTED", False);
    Atom fullscreen = XInternAtom(m_display, "_NET_WM_STATE_FULLSCREEN", False);
    if (XGetWindowProperty(m_display, m_root, supported, 0, 4096, False, XA_ATOM, &type, &format, &items, &after,
                           &data) != Success)
        return false;
    bool offered = false;
    // Xlib returns format-32 items as longs, the width of an Atom, so they can be read in place;
    // the loop condition covers a missing property and any other format.
    const Atom* atoms = reinterpret_cast<const Atom*>(data);
    for (unsigned long i = 0; data && format == 32 && i < items; ++i)
        if (atoms[i] == fullscreen) offered = true;
    if (data) XFree(data);
    return offered;
}

// Asks the window manager to change the state rather than changing it here. The message names this
// window but goes to the root, with the substructure masks a window manager listens on.
void X11Window::send_fullscreen_state(bool on) {
    XEvent event;
    std::memset(&event, 0, sizeof event);
    event.xclient.type = ClientMessage;
    event.xclient.window = m_window;
    event.xclient.message_type = XInternAtom(m_display, "_NET_WM_STATE", False);
    event.xclient.format = 32;
    event.xclient.data.l[0] = on ? NetWmStateAdd : NetWmStateRemove;
    event.xclient.data.l[1] = static_cast<long>(XInternAtom(m_display, "_NET_WM_STATE_FULLSCREEN", False));
    event.xclient.data.l[2] = 0;
    event.xclient.data.l[3] = NetWmSourceApplication;
    XSendEvent(m_display, m_root, False, SubstructureRedirectMask | SubstructureNotifyMask, &event);
}

// Deleting the property, rather than asking for all decorations, hands the choice back to the
// window manager.
void X11Window::set_decorations(bool undecorated) {
    Atom hints_atom = XInternAtom(m_display, "_MOTIF_WM_HINTS", False);
    if (!undecorated) {
        XDeleteProperty(m_display, m_window, hints_atom);
        return;
    }
    long hints[4] = {MotifDecorationsGiven, 0, 0, 0};
    XChangeProperty(m_display, m_window, hints_atom, hints_atom, 32, PropModeReplace,
                    reinterpret_cast<unsigned char*>(hints), 4);
}

// Switches full screen at the desktop's own resolution, leaving the video mode alone. A call for
// the state already set does nothing, so the saved place is not overwritten. m_width and m_height
// are not touched: they follow when the ConfigureNotify arrives.
void X11Window::set_desktop_fullscreen(bool on) {
    if (!m_display || !m_window || on == m_desktopFullscreen) return;
    if (on) {
        // Remembered for the way back, so that leaving uses the same route as entering.
        m_byWindowManager = window_manager_fullscreen();
        XWindowAttributes attributes;
        Window child = 0;
        if (XGetWindowAttributes(m_display, m_window, &attributes)) {
            // On a 1920x1080 screen, an 800x600 window at 300, 200 saves those four numbers, is
            // stretched to 1920x1080 at 0, 0 when no window manager helps, and gets them back on
            // leaving.
            m_savedWidth = attributes.width;
            m_savedHeight = attributes.height;
            // The position in the attributes is relative to the parent, which may be a frame added
            // by the window manager, so the corner is translated to root coordinates.
            XTranslateCoordinates(m_display, m_window, m_root, 0, 0, &m_savedX, &m_savedY, &child);
        }
        if (m_byWindowManager) {
            send_fullscreen_state(true);
        } else {
            set_decorations(true);
            XMoveResizeWindow(m_display, m_window, 0, 0, static_cast<unsigned int>(DisplayWidth(m_display, m_screen)),
                              static_cast<unsigned int>(DisplayHeight(m_display, m_screen)));
            XRaiseWindow(m_display, m_window);
        }
        hide_cursor();
    } else {
        XUndefineCursor(m_display, m_window);
        if (m_byWindowManager) {
            // The window manager gives back the size and place it took.
            send_fullscreen_state(false);
        } else {
            set_decorations(false);
            XMoveResizeWindow(m_display, m_window, m_savedX, m_savedY, static_cast<unsigned int>(m_savedWidth),
                              static_cast<unsigned int>(m_savedHeight));
        }
    }
    m_desktopFullscreen = on;
    XFlush(m_display);
}

// Releases the pointer and restores cursor and decorations of a window created full screen. The
// video mode stays as it is; GLXPlatform::toggle_fullscreen restores it right afterwards.
void X11Window::leave_grabbed_fullscreen() {
    if (!m_display || !m_window || !m_grabbed) return;
    XUngrabPointer(m_display, CurrentTime);
    XUndefineCursor(m_display, m_window);
    m_grabbed = false;
    set_decorations(false);
    XFlush(m_display);
}

void X11Window::destroy_window() {
    trace(trace_mask, TraceOperations, "Tesk::X11Window(%x)::destroy_window()\n", trace_id(this));
    if (!m_display || !m_window) return;
    if (m_grabbed) {
        trace(trace_mask, TraceCalls, "Tesk::X11Window(%x)::destroy_window() - XUngrabPointer, XUndefineCursor\n",
              trace_id(this));
        XUngrabPointer(m_display, CurrentTime);
        XUndefineCursor(m_display, m_window);
        m_grabbed = false;
    }
    XDestroyWindow(m_display, m_window);
    XFlush(m_display);
    // Marks the window as gone, so a second call, or a full-screen or icon change after this,
    // stops at its guard.
    m_window = 0;
    trace(trace_mask, TraceOperations, "Tesk::X11Window(%x)::destroy_window() exit\n", trace_id(this));
}

// The list is emptied before any event is read, and even without a display, so no key press from
// an earlier call stays in it. Handles what has arrived and returns without waiting for more.
void X11Window::pump_events() {
    m_pressed.clear();
    if (!m_display) return;
    while (XPending(m_display) > 0) handle_event();
}

// Unlike pump_events this sleeps in XNextEvent between events, and it returns only after a close
// request.
void X11Window::wait_closed() {
    if (!m_display) return;
    while (!m_closed) handle_event();
}

// There is one hook; a new one replaces it and null removes it. It sees events before the window
// does and can keep them from it by setting the handled flag.
void X11Window::set_event_callback(EventHook hook, void* data) {
    m_hook = hook;
    m_hookData = data;
}

// An auto-repeat release is followed at once by a press of the same key at
// the same time.
bool X11Window::is_repeat(const _XEvent& release) {
    // The queue check also prevents a stall, since XPeekEvent waits when there is nothing to look
    // at.
    if (m_detectableRepeat || XEventsQueued(m_display, QueuedAfterReading) == 0) return false;
    XEvent next;
    XPeekEvent(m_display, &next);
    // A release of keycode 38 at time 5000 followed by its press at 5000 is a repeat; a press at
    // 5120 is a new one. The press is only looked at, so the caller has to remove it.
    return next.type == KeyPress && next.xkey.keycode == release.xkey.keycode && next.xkey.time == release.xkey.time;
}

void X11Window::handle_event() {
    XEvent event;
    XNextEvent(m_display, &event);
    // Done before the hook runs, so a hook that claims the event cannot suppress the close
    // request.
    if (event.type == ClientMessage && static_cast<unsigned long>(event.xclient.data.l[0]) == m_deleteAtom)
        m_closed = true;
    if (m_hook) {
        int handled = 0;
        m_hook(this, m_hookData, &event, &handled);
        if (handled) return;
    }
    switch (event.type) {
    case KeyPress:
    case KeyRelease: {
        if (event.type == KeyRelease && is_repeat(event)) {
            XEvent press;
            // Takes the matching press off the queue too, so a held key shows neither a release
            // nor a new press.
            XNextEvent(m_display, &press);
            break;
        }
        // Index 0 is the symbol without Shift, so a key has the same symbol on press and release
        // even if Shift changed in between.
        unsigned int keysym = static_cast<unsigned int>(XLookupKeysym(&event.xkey, 0));
        // The keypad's unshifted symbols are the cursor ones (keypad 5 is
        // KP_Begin), so a key bound by its digit (KP_5) would never be seen:
        // keypad keys are held under both symbols.
        unsigned int digit = 0;
        if (IsKeypadKey(keysym)) {
            KeySym shifted = XLookupKeysym(&event.xkey, 1);
            // Keypad 5 gives KP_Begin here and KP_5 as its shifted symbol, so both are recorded. A
            // key whose shifted symbol is missing, the same or outside the keypad keeps digit at 0
            // and counts once.
            if (shifted != NoSymbol && shifted != keysym && IsKeypadKey(shifted))
                digit = static_cast<unsigned int>(shifted);
        }
        if (event.type == KeyPress) {
            key_pressed(keysym);
            if (digit) key_pressed(digit);
        } else {
            // Mirrors the press, because a symbol left out here would stay held.
            key_released(keysym);
            if (digit) key_released(digit);
        }
        break;
    }
    case ButtonPress:
        m_pointerX = event.xbutton.x;
        m_pointerY = event.xbutton.y;
        // Button 1 sets bit 0 and button 3 sets bit 2, value 4. The range check keeps the shift
        // within an int.
        if (event.xbutton.button >= 1 && event.xbutton.button <= 31) m_buttons |= 1 << (event.xbutton.button - 1);
        break;
    case ButtonRelease:
        m_pointerX = event.xbutton.x;
        m_pointerY = event.xbutton.y;
        if (event.xbutton.button >= 1 && event.xbutton.button <= 31) m_buttons &= ~(1 << (event.xbutton.button - 1));
        break;
    case MotionNotify:
        m_pointerX = event.xmotion.x;
        m_pointerY = event.xmotion.y;
        // The state's button bits land in the same layout as above: buttons 1 and 3 give 0x500,
        // which becomes 5. Replacing the whole value also corrects a press or release that was
        // missed.
        m_buttons = static_cast<int>(event.xmotion.state >> ButtonStateShift);
        break;
    case ConfigureNotify:
        // Resized by the player, maximised, or full screen: the device's viewport follows.
        if (event.xconfigure.window == m_window) {
            // Only this window's own events count, so the size of another window a hook's code
            // might watch cannot replace it.
            m_width = event.xconfigure.width;
            m_height = event.xconfigure.height;
        }
        break;
    default: break;
    }
}

} // namespace Tesk
