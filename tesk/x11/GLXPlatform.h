#pragma once

// The OpenGL device's platform on Linux: GLX rendering into an X11 window.

#include "tesk/gl/GLPlatform.h"
#include "tesk/x11/X11Window.h"

struct __GLXcontextRec;

namespace GLTesk {

class GLDevice;

// Holds the X11 window by value and the GLX context; full-screen modes go
// through the window's video-mode extension.
class GLXPlatform : public GLPlatform {
public:
    // Space kept around a window on the screen, in pixels.
    static constexpr int WindowMargin = 20;

    GLXPlatform() = default;
    ~GLXPlatform() override;

    // The GLX platform of a device built over the default platform on Linux.
    static GLXPlatform& of(GLDevice& device);

    Tesk::Status check_mode(int width, int height, bool fullscreen, int depth) override;
    Tesk::Status open(const char* title, int width, int height, bool& fullscreen, int depth, int stencil_bits) override;
    void close(bool restore_mode) override;
    // glXSwapBuffers, then yields the processor.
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
    void set_window_class(const char* name, const char* class_name) override;
    void set_icons(const Tesk::IconImage* icons, int count) override;
    Tesk::Status prepare_desktop_fullscreen(int& width, int& height) override;
    Tesk::Status toggle_fullscreen() override;
    bool fullscreen_now() const override;
    void drawable_size(int& width, int& height) const override;

    Tesk::X11Window& window() { return m_window; }
    __GLXcontextRec* context() const { return m_context; }

private:
    void request_swap_interval();

    __GLXcontextRec* m_context = nullptr;
    Tesk::X11Window m_window;
    int m_swapInterval = 0;
    bool m_desktopFullscreen = false; // the next open goes full screen at the desktop's size
    bool m_videoMode = false;         // full screen in a switched video mode, until F11 leaves it
};

} // namespace GLTesk
