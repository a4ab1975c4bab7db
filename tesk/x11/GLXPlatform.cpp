// GLX rendering into an X11 window: the OpenGL device's platform on Linux.
#include "tesk/x11/GLXPlatform.h"

#include <dlfcn.h>
#include <sched.h>

#include <GL/gl.h>
#include <GL/glx.h>
#undef Status

#include "tesk/gl/GLDevice.h"

namespace GLTesk {

namespace {

using SwapIntervalEXT = void (*)(Display*, GLXDrawable, int);
using SwapIntervalMESA = int (*)(unsigned int);

} // namespace

std::unique_ptr<GLPlatform> create_platform() { return std::make_unique<GLXPlatform>(); }

GLXPlatform& GLXPlatform::of(GLDevice& device) { return static_cast<GLXPlatform&>(device.platform()); }

GLXPlatform::~GLXPlatform() { close(false); }

Tesk::Status GLXPlatform::check_mode(int width, int height, bool fullscreen, int depth) {
    Tesk::Status status = m_window.open_display();
    if (status != Tesk::Ok) return status;
    // X refuses a window without pixels, and its refusal would end the process.
    if (width == 0 || height == 0) return Tesk::OutOfRange;
    if (fullscreen) {
        // Every mode is larger than a negative size, and Xlib cuts a window's
        // size to 16 bits: "-fullscreen -x 4294967295" opened a 65535-wide window.
        if (width < 0 || height < 0) return Tesk::OutOfRange;
        return m_window.check_display_mode(width, height, depth);
    }
    Display* display = m_window.display();
    int screen = DefaultScreen(display);
    // Unsigned, so that a negative size fails too.
    unsigned int limit_w = static_cast<unsigned int>(DisplayWidth(display, screen) - WindowMargin);
    unsigned int limit_h = static_cast<unsigned int>(DisplayHeight(display, screen) - WindowMargin);
    if (static_cast<unsigned int>(width) >= limit_w || static_cast<unsigned int>(height) >= limit_h)
        return Tesk::WindowTooLarge;
    return Tesk::Ok;
}

Tesk::Status GLXPlatform::open(const char* title, int width, int height, bool& fullscreen, int depth,
                               int stencil_bits) {
    Tesk::Status status = m_window.open_display();
    if (status != Tesk::Ok) return status;
    Display* display = m_window.display();
    int error_base = 0, event_base = 0;
    if (!glXQueryExtension(display, &error_base, &event_base)) return Tesk::RendererUnavailable;

    status = m_window.create_window(title, width, height, fullscreen, false);
    if (status != Tesk::Ok) return status;
    if (fullscreen) {
        status = m_window.set_display_mode(width, height, depth);
        if (status != Tesk::Ok) return status;
        m_videoMode = true;
    } else if (m_desktopFullscreen) {
        m_window.set_desktop_fullscreen(true);
    }

    int attributes[] = {
        GLX_RGBA,         GLX_RED_SIZE, 1,   GLX_GREEN_SIZE, 1, GLX_BLUE_SIZE, 1, GLX_DOUBLEBUFFER, GLX_DEPTH_SIZE, 1,
        GLX_STENCIL_SIZE, stencil_bits, None};
    XVisualInfo* visual = glXChooseVisual(display, DefaultScreen(display), attributes);
    if (!visual) return Tesk::NoPixelFormat;
    m_context = glXCreateContext(display, visual, nullptr, True);
    XFree(visual);
    if (!m_context) return Tesk::NoContext;
    glXMakeCurrent(display, m_window.window(), m_context);
    request_swap_interval();
    return Tesk::Ok;
}

// The buffer swap paces the frames, so it should wait for the display's refresh.
void GLXPlatform::request_swap_interval() {
    Display* display = m_window.display();
    const char* extensions = glXQueryExtensionsString(display, DefaultScreen(display));
    // Both lookups return something for any name, so the extension string decides.
    if (token_listed(extensions, "GLX_EXT_swap_control")) {
        auto set = reinterpret_cast<SwapIntervalEXT>(
            glXGetProcAddressARB(reinterpret_cast<const GLubyte*>("glXSwapIntervalEXT")));
        if (set) {
            set(display, m_window.window(), 1);
            m_swapInterval = 1;
        }
        return;
    }
    if (token_listed(extensions, "GLX_MESA_swap_control")) {
        auto set = reinterpret_cast<SwapIntervalMESA>(
            glXGetProcAddressARB(reinterpret_cast<const GLubyte*>("glXSwapIntervalMESA")));
        if (set && set(1) == 0) m_swapInterval = 1;
    }
}

void GLXPlatform::close(bool restore_mode) {
    Display* display = m_window.display();
    if (!display) return;
    // Full screen already left by the player has given the desktop its mode back.
    if (!m_videoMode) restore_mode = false;
    m_videoMode = false;
    // Without a context of our own, releasing would take another device's
    // context from this thread.
    if (m_context) {
        glXMakeCurrent(display, None, nullptr);
        glXDestroyContext(display, m_context);
        m_context = nullptr;
    }
    m_window.destroy_window();
    if (restore_mode) m_window.set_default_display_mode();
    m_window.close_display();
}

void GLXPlatform::swap() {
    if (!m_window.display() || !m_window.window()) return;
    glXSwapBuffers(m_window.display(), m_window.window());
    sched_yield();
}

void GLXPlatform::pump_events() { m_window.pump_events(); }
bool GLXPlatform::closed() const { return m_window.closed(); }
bool GLXPlatform::key_held(int key) const { return m_window.key_held(static_cast<unsigned int>(key)); }
const Tesk::PressedKeys& GLXPlatform::pressed_keys() const { return m_window.pressed_keys(); }
int GLXPlatform::pointer_x() const { return m_window.pointer_x(); }
int GLXPlatform::pointer_y() const { return m_window.pointer_y(); }
int GLXPlatform::buttons() const { return m_window.buttons(); }

void* GLXPlatform::get_proc_address(const char* name) {
    if (!name) return nullptr;
    void* entry = dlsym(RTLD_DEFAULT, name);
    if (entry) return entry;
    // A vendor-neutral libGL exports only the core entry points; the rest come through GLX.
    return reinterpret_cast<void*>(glXGetProcAddressARB(reinterpret_cast<const GLubyte*>(name)));
}

void GLXPlatform::set_window_class(const char* name, const char* class_name) {
    m_window.set_class_hint(name, class_name);
}

void GLXPlatform::set_icons(const Tesk::IconImage* icons, int count) { m_window.set_icons(icons, count); }

Tesk::Status GLXPlatform::prepare_desktop_fullscreen(int& width, int& height) {
    Tesk::Status status = m_window.open_display();
    if (status != Tesk::Ok) return status;
    Display* display = m_window.display();
    int screen = DefaultScreen(display);
    // The window it leaves full screen for must fit the screen like any other.
    int limit_w = DisplayWidth(display, screen) - WindowMargin - 1;
    int limit_h = DisplayHeight(display, screen) - WindowMargin - 1;
    if (width <= 0 || width > limit_w) width = limit_w;
    if (height <= 0 || height > limit_h) height = limit_h;
    m_desktopFullscreen = true;
    return Tesk::Ok;
}

Tesk::Status GLXPlatform::toggle_fullscreen() {
    if (!m_window.display() || !m_window.window()) return Tesk::InvalidOperation;
    if (m_videoMode) {
        m_window.leave_grabbed_fullscreen();
        m_window.set_default_display_mode();
        m_videoMode = false;
        return Tesk::Ok;
    }
    m_window.set_desktop_fullscreen(!m_window.desktop_fullscreen());
    return Tesk::Ok;
}

bool GLXPlatform::fullscreen_now() const { return m_videoMode || m_window.desktop_fullscreen(); }

void GLXPlatform::drawable_size(int& width, int& height) const {
    width = m_window.width();
    height = m_window.height();
}

} // namespace GLTesk
