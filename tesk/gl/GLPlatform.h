#pragma once

// The seam between the OpenGL device and the window system it draws through.

#include <memory>

#include "tesk/PressedKeys.h"
#include "tesk/Status.h"

namespace Tesk {
struct IconImage;
}

namespace GLTesk {

// What the OpenGL device asks of a window system: check and switch display
// modes, own the window and the rendering context, present frames, pump
// events and answer input queries. GLX over an X11 window implements it on
// Linux (tesk/x11/GLXPlatform.h); a WGL platform over a Win32 window does the
// same on Windows. Everything else of the device is plain OpenGL and shared.
//
// A platform plugs in by implementing this class and defining
// create_platform() in one source file of its own folder; the build links
// exactly one such folder. Every operation runs on the thread that opens it.
class GLPlatform {
public:
    virtual ~GLPlatform() = default;

    // The display checks of the device's mode(): 0 when a surface of this size
    // can be opened, else the status mode() returns. The display connection,
    // if the platform has one, stays open whatever the outcome.
    virtual Tesk::Status check_mode(int width, int height, bool fullscreen, int depth) = 0;

    // Creates the window, switches the display mode for full screen, chooses
    // a pixel format with the stencil bits asked for, and makes a new context
    // current. A platform that carries on in a window when the full-screen
    // switch fails clears fullscreen. A failing step returns its status at
    // once and leaves what was done so far for close() to undo.
    virtual Tesk::Status open(const char* title, int width, int height, bool& fullscreen, int depth,
                              int stencil_bits) = 0;

    // Releases the context and the window, restoring the display mode when
    // restore_mode is set. Harmless when nothing is open, and after a failed open.
    virtual void close(bool restore_mode) = 0;

    // Presents the back buffer; the frame pacing of the game rests on it.
    virtual void swap() = 0;
    // Handles every pending window event without blocking.
    virtual void pump_events() = 0;
    // Set once the window has been closed (by the user or the window system).
    virtual bool closed() const = 0;

    // Whether the key (an X11 keysym, a Windows virtual-key code) is held now.
    virtual bool key_held(int key) const = 0;
    // The keys that went down during the last pump_events(), held or not.
    virtual const Tesk::PressedKeys& pressed_keys() const = 0;
    virtual int pointer_x() const = 0;
    virtual int pointer_y() const = 0;
    // Bit 0 is the first button.
    virtual int buttons() const = 0;

    // An OpenGL entry point by name; null for a null name or an unknown one.
    virtual void* get_proc_address(const char* name) = 0;
    // The swap interval in force since open: 1 when the buffer swap waits for
    // the display's refresh, 0 when the platform could not ask for it.
    virtual int swap_interval() const = 0;

    // The desktop's side of the window; a platform without one ignores these.

    // The class the desktop knows the window by; before open.
    virtual void set_window_class(const char*, const char*) {}
    // The window's icon pictures (copied); after open.
    virtual void set_icons(const Tesk::IconImage*, int) {}
    // Makes the next open() go full screen at the desktop's own size without
    // a change of display mode. The window size given (its size once full
    // screen is left) is cut to what fits the screen. The display
    // connection, if any, stays open whatever the outcome.
    virtual Tesk::Status prepare_desktop_fullscreen(int&, int&) { return Tesk::Unimplemented; }
    // While open: into full screen at the desktop's size, or out of either
    // kind, back to the window's size and place. Leaving a switched display
    // mode restores the desktop's.
    virtual Tesk::Status toggle_fullscreen() { return Tesk::Unimplemented; }
    // The window fills the screen now (either kind of full screen).
    virtual bool fullscreen_now() const { return false; }
    // The size of the window's drawable now, pixels.
    virtual void drawable_size(int& width, int& height) const = 0;
};

// The platform of this build; defined by the one platform folder linked in.
std::unique_ptr<GLPlatform> create_platform();

} // namespace GLTesk
