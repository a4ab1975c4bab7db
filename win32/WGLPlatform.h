#pragma once

// The OpenGL device's platform on Windows: WGL rendering into a Win32 window.

#include "tesk/gl/GLPlatform.h"
#include "win32/Win32Window.h"

struct HDC__;
struct HGLRC__;
struct tagPIXELFORMATDESCRIPTOR;

namespace GLTesk {

class GLDevice;

// Holds the Win32 window by value, its device context and the WGL context;
// full-screen modes go through ChangeDisplaySettings.
class WGLPlatform : public GLPlatform {
public:
    // Where a window (not full screen) is placed on the desktop, in pixels.
    static constexpr int WindowLeft = 50;
    static constexpr int WindowTop = 50;
    // Waited before the desktop's display mode comes back, in milliseconds.
    static constexpr unsigned long RestoreDelay = 300;

    // Registers the window class.
    WGLPlatform();
    ~WGLPlatform() override;

    // The WGL platform of a device built over the default platform on Windows.
    static WGLPlatform& of(GLDevice& device);

    // The pixel format open() asks for: 32 bits per pixel gets 32 colour and
    // 24 depth bits, anything else 16 and 16; the stencil bits as requested.
    static void pixel_format_request(int depth, int stencil_bits, tagPIXELFORMATDESCRIPTOR& format);

    Tesk::Status check_mode(int width, int height, bool fullscreen, int depth) override;
    Tesk::Status open(const char* title, int width, int height, bool& fullscreen, int depth, int stencil_bits) override;
    void close(bool restore_mode) override;
    // SwapBuffers; nothing yields after it.
    void swap() override;
    void pump_events() override;
    bool closed() const override;
    bool key_held(int key) const override;
    const Tesk::PressedKeys& pressed_keys() const override;
    int pointer_x() const override;
    int pointer_y() const override;
    int buttons() const override;
    void* get_proc_address(const char* name) override;
    int swap_interval() const override { return m_swapInterval; }
    void drawable_size(int& width, int& height) const override;
    Tesk::Status prepare_desktop_fullscreen(int& width, int& height) override;
    Tesk::Status toggle_fullscreen() override;
    bool fullscreen_now() const override { return m_modeSwitched || m_borderless; }

    Tesk::Win32Window& window() { return m_window; }
    HDC__* device_context() const { return m_deviceContext; }
    HGLRC__* context() const { return m_context; }

private:
    void request_swap_interval();
    void restore_desktop_mode();
    // A borderless popup over the whole monitor, and back to the window it was.
    void enter_borderless();
    void leave_borderless();

    Tesk::Win32Window m_window;
    HDC__* m_deviceContext = nullptr;
    HGLRC__* m_context = nullptr;
    bool m_modeSwitched = false;
    // The display mode found before the switch to full screen.
    unsigned long m_desktopWidth = 0;
    unsigned long m_desktopHeight = 0;
    unsigned long m_desktopDepth = 0;
    int m_swapInterval = 0;
    bool m_desktopFullscreen = false; // the next open goes borderless over the monitor
    bool m_borderless = false;        // the window covers the monitor now, without a mode switch
    // What the window was before it went borderless: its outer rectangle and styles.
    long m_savedRect[4] = {0, 0, 0, 0};
    unsigned long m_savedStyle = 0;
    unsigned long m_savedExStyle = 0;
};

} // namespace GLTesk
