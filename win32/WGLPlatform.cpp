// WGL rendering into a Win32 window: the OpenGL device's platform on Windows.
#include "win32/WGLPlatform.h"

#include <windows.h>

#include <GL/gl.h>

#include "tesk/gl/GLDevice.h"

namespace GLTesk {

namespace {

constexpr DWORD WindowStyle = WS_POPUP | WS_VISIBLE | WS_CAPTION | WS_SYSMENU;
constexpr DWORD BorderlessStyle = WS_POPUP | WS_VISIBLE;

// The monitor the window is on, in screen coordinates.
RECT monitor_rect(HWND window) {
    MONITORINFO info = {};
    info.cbSize = sizeof info;
    if (GetMonitorInfoA(MonitorFromWindow(window, MONITOR_DEFAULTTOPRIMARY), &info)) return info.rcMonitor;
    return RECT{0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
}

using SwapIntervalEXT = BOOL(WINAPI*)(int);
using GetExtensionsStringEXT = const char*(WINAPI*)();

// The display-mode record of a full-screen mode, for the test and the switch.
DEVMODEA display_mode(int width, int height, int depth) {
    DEVMODEA mode = {};
    mode.dmSize = sizeof mode;
    mode.dmFields = DM_BITSPERPEL | DM_PELSWIDTH | DM_PELSHEIGHT;
    mode.dmBitsPerPel = static_cast<DWORD>(depth);
    mode.dmPelsWidth = static_cast<DWORD>(width);
    mode.dmPelsHeight = static_cast<DWORD>(height);
    return mode;
}

// An entry point as the function type it has; through void* because PROC is
// declared as a function of no arguments.
template <typename Function>
Function wgl_entry(const char* name) {
    return reinterpret_cast<Function>(reinterpret_cast<void*>(wglGetProcAddress(name)));
}

} // namespace

std::unique_ptr<GLPlatform> create_platform() { return std::make_unique<WGLPlatform>(); }

WGLPlatform& WGLPlatform::of(GLDevice& device) { return static_cast<WGLPlatform&>(device.platform()); }

void WGLPlatform::pixel_format_request(int depth, int stencil_bits, PIXELFORMATDESCRIPTOR& format) {
    format = {};
    format.nSize = sizeof format;
    format.nVersion = 1;
    format.dwFlags = PFD_DRAW_TO_WINDOW | PFD_SUPPORT_OPENGL | PFD_DOUBLEBUFFER;
    format.iPixelType = PFD_TYPE_RGBA;
    format.cColorBits = depth == 32 ? 32 : 16;
    format.cDepthBits = depth == 32 ? 24 : 16;
    format.cStencilBits = static_cast<BYTE>(stencil_bits);
}

WGLPlatform::WGLPlatform() { Tesk::Win32Window::register_class(); }

WGLPlatform::~WGLPlatform() { close(m_modeSwitched); }

Tesk::Status WGLPlatform::check_mode(int width, int height, bool fullscreen, int depth) {
    if (fullscreen) {
        DEVMODEA mode = display_mode(width, height, depth);
        if (ChangeDisplaySettingsA(&mode, CDS_TEST) != DISP_CHANGE_SUCCESSFUL) return Tesk::NoVideoMode;
        return Tesk::Ok;
    }
    // A window as large as the desktop fits: there is no margin here.
    if (width > GetSystemMetrics(SM_CXSCREEN) || height > GetSystemMetrics(SM_CYSCREEN)) return Tesk::WindowTooLarge;
    return Tesk::Ok;
}

Tesk::Status WGLPlatform::open(const char* title, int width, int height, bool& fullscreen, int depth,
                               int stencil_bits) {
    RECT rect = {0, 0, width, height};
    DWORD style = BorderlessStyle;
    DWORD ex_style = 0;
    if (fullscreen) {
        ex_style = WS_EX_TOPMOST;
    } else {
        style = WindowStyle;
        rect = {WindowLeft, WindowTop, width + WindowLeft, height + WindowTop};
    }
    // Without a window GetDC would hand out the whole screen's device context.
    if (!m_window.create_window(title, ex_style, style, rect)) return Tesk::WindowFailed;
    m_deviceContext = GetDC(m_window.window());

    if (fullscreen) {
        DEVMODEA desktop = {};
        desktop.dmSize = sizeof desktop;
        if (EnumDisplaySettingsA(nullptr, ENUM_CURRENT_SETTINGS, &desktop)) {
            m_desktopWidth = desktop.dmPelsWidth;
            m_desktopHeight = desktop.dmPelsHeight;
            m_desktopDepth = desktop.dmBitsPerPel;
        }
        DEVMODEA mode = display_mode(width, height, depth);
        m_modeSwitched = ChangeDisplaySettingsA(&mode, CDS_FULLSCREEN) == DISP_CHANGE_SUCCESSFUL;
        m_window.set_fullscreen(m_modeSwitched);
        // Without the switch the game goes on at the desktop's mode, in the
        // borderless topmost window, made as large as the monitor; leaving
        // it gives the window of the size asked for.
        if (!m_modeSwitched) {
            fullscreen = false;
            RECT placed = {WindowLeft, WindowTop, width + WindowLeft, height + WindowTop};
            AdjustWindowRectEx(&placed, WindowStyle, FALSE, 0);
            m_savedRect[0] = placed.left, m_savedRect[1] = placed.top;
            m_savedRect[2] = placed.right, m_savedRect[3] = placed.bottom;
            m_savedStyle = WindowStyle;
            m_savedExStyle = 0;
            RECT monitor = monitor_rect(m_window.window());
            SetWindowPos(m_window.window(), HWND_TOPMOST, monitor.left, monitor.top, monitor.right - monitor.left,
                         monitor.bottom - monitor.top, SWP_SHOWWINDOW);
            m_borderless = true;
            m_window.set_fullscreen(true);
        }
    } else if (m_desktopFullscreen) {
        enter_borderless();
    }

    PIXELFORMATDESCRIPTOR format;
    pixel_format_request(depth, stencil_bits, format);
    int index = ChoosePixelFormat(m_deviceContext, &format);
    if (index == 0) return Tesk::NoPixelFormat;
    if (!SetPixelFormat(m_deviceContext, index, &format)) return Tesk::NoPixelFormat;

    m_context = wglCreateContext(m_deviceContext);
    if (!m_context) return Tesk::NoContext;
    if (!wglMakeCurrent(m_deviceContext, m_context)) {
        wglDeleteContext(m_context);
        m_context = nullptr;
        return Tesk::NoContext;
    }
    request_swap_interval();
    return Tesk::Ok;
}

// The buffer swap paces the frames, so it should wait for the display's refresh.
void WGLPlatform::request_swap_interval() {
    auto extensions = wgl_entry<GetExtensionsStringEXT>("wglGetExtensionsStringEXT");
    if (!extensions || !token_listed(extensions(), "WGL_EXT_swap_control")) return;
    auto set = wgl_entry<SwapIntervalEXT>("wglSwapIntervalEXT");
    if (set && set(1)) m_swapInterval = 1;
}

// The window stays: it goes with the platform.
void WGLPlatform::close(bool restore_mode) {
    if (restore_mode && m_modeSwitched) {
        Sleep(RestoreDelay);
        restore_desktop_mode();
        m_modeSwitched = false;
    }
    if (!m_context) return;
    wglMakeCurrent(nullptr, nullptr);
    wglDeleteContext(m_context);
    m_context = nullptr;
}

// The registry's mode is the desktop's, except where nothing wrote it before
// the switch: Wine records it only when it first sees the display change,
// which can be the game's own switch, and would keep the display at the
// game's mode. Then the mode found before the switch comes back instead.
void WGLPlatform::restore_desktop_mode() {
    ChangeDisplaySettingsA(nullptr, 0);
    if (m_desktopWidth == 0) return;
    DEVMODEA now = {};
    now.dmSize = sizeof now;
    if (EnumDisplaySettingsA(nullptr, ENUM_CURRENT_SETTINGS, &now) && now.dmPelsWidth == m_desktopWidth &&
        now.dmPelsHeight == m_desktopHeight)
        return;
    DEVMODEA desktop = display_mode(static_cast<int>(m_desktopWidth), static_cast<int>(m_desktopHeight),
                                    static_cast<int>(m_desktopDepth));
    ChangeDisplaySettingsA(&desktop, 0);
}

void WGLPlatform::swap() {
    if (m_deviceContext) SwapBuffers(m_deviceContext);
}

void WGLPlatform::pump_events() { m_window.pump_events(); }

Tesk::Status WGLPlatform::prepare_desktop_fullscreen(int& width, int& height) {
    // The window it leaves full screen for must fit the desktop like any other.
    const int screen_width = GetSystemMetrics(SM_CXSCREEN);
    const int screen_height = GetSystemMetrics(SM_CYSCREEN);
    if (width <= 0 || width > screen_width) width = screen_width;
    if (height <= 0 || height > screen_height) height = screen_height;
    m_desktopFullscreen = true;
    return Tesk::Ok;
}

void WGLPlatform::enter_borderless() {
    HWND window = m_window.window();
    RECT rect;
    GetWindowRect(window, &rect);
    m_savedRect[0] = rect.left, m_savedRect[1] = rect.top, m_savedRect[2] = rect.right, m_savedRect[3] = rect.bottom;
    m_savedStyle = static_cast<unsigned long>(GetWindowLongA(window, GWL_STYLE));
    m_savedExStyle = static_cast<unsigned long>(GetWindowLongA(window, GWL_EXSTYLE));
    SetWindowLongA(window, GWL_STYLE, static_cast<LONG>(BorderlessStyle));
    RECT monitor = monitor_rect(window);
    SetWindowPos(window, HWND_TOP, monitor.left, monitor.top, monitor.right - monitor.left,
                 monitor.bottom - monitor.top, SWP_FRAMECHANGED | SWP_SHOWWINDOW);
    m_borderless = true;
    m_window.set_fullscreen(true);
}

void WGLPlatform::leave_borderless() {
    HWND window = m_window.window();
    SetWindowLongA(window, GWL_STYLE, static_cast<LONG>(m_savedStyle));
    SetWindowLongA(window, GWL_EXSTYLE, static_cast<LONG>(m_savedExStyle));
    HWND order = (m_savedExStyle & WS_EX_TOPMOST) ? HWND_TOPMOST : HWND_NOTOPMOST;
    SetWindowPos(window, order, static_cast<int>(m_savedRect[0]), static_cast<int>(m_savedRect[1]),
                 static_cast<int>(m_savedRect[2] - m_savedRect[0]), static_cast<int>(m_savedRect[3] - m_savedRect[1]),
                 SWP_FRAMECHANGED | SWP_SHOWWINDOW);
    m_borderless = false;
    m_window.set_fullscreen(false);
}

Tesk::Status WGLPlatform::toggle_fullscreen() {
    HWND window = m_window.window();
    if (!window || !m_context) return Tesk::InvalidOperation;
    if (m_borderless) {
        leave_borderless();
        return Tesk::Ok;
    }
    if (m_modeSwitched) {
        // Out of the switched mode, to the captioned window of the game's size.
        restore_desktop_mode();
        m_modeSwitched = false;
        RECT client;
        GetClientRect(window, &client);
        RECT placed = {WindowLeft, WindowTop, client.right + WindowLeft, client.bottom + WindowTop};
        AdjustWindowRectEx(&placed, WindowStyle, FALSE, 0);
        SetWindowLongA(window, GWL_STYLE, static_cast<LONG>(WindowStyle));
        SetWindowLongA(window, GWL_EXSTYLE, 0);
        SetWindowPos(window, HWND_NOTOPMOST, placed.left, placed.top, placed.right - placed.left,
                     placed.bottom - placed.top, SWP_FRAMECHANGED | SWP_SHOWWINDOW);
        m_window.set_fullscreen(false);
        return Tesk::Ok;
    }
    enter_borderless();
    return Tesk::Ok;
}

void WGLPlatform::drawable_size(int& width, int& height) const {
    width = height = 0;
    RECT client;
    if (!m_window.window() || !GetClientRect(m_window.window(), &client)) return;
    width = client.right - client.left;
    height = client.bottom - client.top;
}
bool WGLPlatform::closed() const { return m_window.closed(); }
bool WGLPlatform::key_held(int key) const { return m_window.key_held(static_cast<uint32_t>(key)); }
const Tesk::PressedKeys& WGLPlatform::pressed_keys() const { return m_window.pressed_keys(); }
int WGLPlatform::pointer_x() const { return m_window.pointer_x(); }
int WGLPlatform::pointer_y() const { return m_window.pointer_y(); }
int WGLPlatform::buttons() const { return m_window.buttons(); }

void* WGLPlatform::get_proc_address(const char* name) {
    if (!name) return nullptr;
    void* entry = reinterpret_cast<void*>(wglGetProcAddress(name));
    if (entry) return entry;
    // wglGetProcAddress knows only extensions; the OpenGL 1.1 entry points
    // are exports of opengl32.dll.
    return reinterpret_cast<void*>(GetProcAddress(GetModuleHandleA("opengl32.dll"), name));
}

} // namespace GLTesk
