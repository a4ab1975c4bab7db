#pragma once

// The Windows window under the OpenGL device, and the input state it keeps.

#include <cstdint>

#include "tesk/HeldKeys.h"
#include "tesk/PressedKeys.h"

// <windows.h> stays out of this header: its macros (near, far, min, max,
// CreateWindow, ...) would reach every file that includes the device.
struct HWND__;
struct tagRECT;

namespace Tesk {

// The Windows window under the OpenGL device: one top-level window of the
// class "Tesk::Win32Window", its window procedure, the two message pumps, and
// the input state the device reports (held virtual keys, the keys pressed
// during the last pump, pointer, buttons, closed flag). Only the window's
// destruction or WM_QUIT closes it: which keys end the game is the game's
// business.
class Win32Window {
public:
    // Called first for every message; set *handled to non-zero to return the
    // hook's result instead of the window's own handling.
    using MessageHook = intptr_t (*)(Win32Window* window, void* data, unsigned int message, uintptr_t wparam,
                                     intptr_t lparam, int* handled);
    // Called on every activation change with 1 once the window is closed, else the new active state.
    using ActivationHook = void (*)(Win32Window* window, void* data, int active);

    static constexpr const char* ClassName = "Tesk::Win32Window";
    // The program's icon in its resources (the system's generic one where
    // the program has none).
    static constexpr int ProgramIconId = 1;

    Win32Window();
    virtual ~Win32Window();
    Win32Window(const Win32Window&) = delete;
    Win32Window& operator=(const Win32Window&) = delete;

    // The window class every window of this kind is made from. Registering
    // it again fails, harmlessly.
    static void register_class();

    // Grows the client rectangle to the outer one, creates the window there
    // and ties it to this object. False when the system refuses the window.
    bool create_window(const char* title, unsigned long ex_style, unsigned long style, tagRECT& rect);
    // Handles every pending message without blocking; WM_QUIT closes.
    // pressed_keys() then lists the keys that went down meanwhile.
    void pump_events();
    // Waits for one message and handles it; WM_QUIT closes.
    void wait_message();

    // The window procedure's work for this window's messages.
    intptr_t handle_message(unsigned int message, uintptr_t wparam, intptr_t lparam);

    void set_message_hook(MessageHook hook, void* data);
    void set_activation_hook(ActivationHook hook, void* data);
    // With the application active, a full-screen window hides the cursor.
    void set_fullscreen(bool fullscreen) { m_fullscreen = fullscreen; }

    HWND__* window() const { return m_window; }
    int width() const { return m_width; }
    int height() const { return m_height; }
    bool fullscreen() const { return m_fullscreen; }
    bool active() const { return m_active; }
    bool closed() const { return m_closed; }
    int pointer_x() const { return m_pointerX; }
    int pointer_y() const { return m_pointerY; }
    int buttons() const { return m_buttons; }
    const uint32_t* held_keys() const { return m_held.keys(); }
    int held_count() const { return m_held.count(); }
    int held_capacity() const { return m_held.capacity(); }
    bool key_held(uint32_t key) const { return m_held.held(key); }
    const PressedKeys& pressed_keys() const { return m_pressed; }

private:
    // A held key repeats its key-down messages; the list holds it once, and
    // only its first key-down is a press.
    void key_pressed(uint32_t key) {
        if (!m_held.held(key)) m_pressed.add(key);
        m_held.press(key);
    }
    void key_released(uint32_t key) { m_held.release(key); }

    HWND__* m_window = nullptr;
    int m_width = 0;
    int m_height = 0;
    MessageHook m_messageHook = nullptr;
    void* m_messageHookData = nullptr;
    ActivationHook m_activationHook = nullptr;
    void* m_activationHookData = nullptr;
    bool m_fullscreen = false;
    bool m_active = false;
    bool m_closed = false;
    HeldKeys m_held;
    PressedKeys m_pressed;
    int m_pointerX = 0;
    int m_pointerY = 0;
    int m_buttons = 0;
};

} // namespace Tesk
