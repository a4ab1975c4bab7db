// The Win32 window: class, creation, window procedure and message pumps.

#include "win32/Win32Window.h"

#include <windows.h>

namespace Tesk {

namespace {

constexpr int ButtonLeft = 1;
constexpr int ButtonMiddle = 2;
constexpr int ButtonRight = 4;

// Messages reach the object the window carries in its user data; until it
// carries one (during CreateWindowEx) the system handles them.
LRESULT CALLBACK window_procedure(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
    auto* object = reinterpret_cast<Win32Window*>(GetWindowLongPtrA(window, GWLP_USERDATA));
    if (!object) return DefWindowProcA(window, message, wparam, lparam);
    return object->handle_message(message, wparam, lparam);
}

// Keypad 5 arrives as VK_NUMPAD5 with NumLock on and as VK_CLEAR with it off;
// the game binds VK_NUMPAD5, so the key answers to that code in both states.
uint32_t held_code(uintptr_t wparam) { return wparam == VK_CLEAR ? VK_NUMPAD5 : static_cast<uint32_t>(wparam); }

// The program's icon at one of the system's two icon sizes; shared, never destroyed.
HICON program_icon(int size_metric_x, int size_metric_y) {
    HANDLE icon = LoadImageA(GetModuleHandleA(nullptr), MAKEINTRESOURCEA(Win32Window::ProgramIconId), IMAGE_ICON,
                             GetSystemMetrics(size_metric_x), GetSystemMetrics(size_metric_y), LR_SHARED);
    return static_cast<HICON>(icon);
}

} // namespace

Win32Window::Win32Window() = default;

// The window must not outlive the object its procedure reaches through the
// user data: a message box after the game (the "Error" box) still dispatches
// messages to it.
Win32Window::~Win32Window() {
    if (m_window) {
        SetWindowLongPtrA(m_window, GWLP_USERDATA, 0);
        DestroyWindow(m_window);
    }
}

void Win32Window::register_class() {
    WNDCLASSEXA window_class = {};
    window_class.cbSize = sizeof window_class;
    window_class.style = CS_OWNDC;
    window_class.lpfnWndProc = window_procedure;
    window_class.hInstance = GetModuleHandleA(nullptr);
    window_class.hIcon = program_icon(SM_CXICON, SM_CYICON);
    window_class.hIconSm = program_icon(SM_CXSMICON, SM_CYSMICON);
    if (!window_class.hIcon) window_class.hIcon = LoadIconA(nullptr, IDI_APPLICATION);
    window_class.hCursor = LoadCursorA(nullptr, IDC_ARROW);
    window_class.lpszClassName = ClassName;
    RegisterClassExA(&window_class);
}

bool Win32Window::create_window(const char* title, unsigned long ex_style, unsigned long style, RECT& rect) {
    AdjustWindowRectEx(&rect, style, FALSE, ex_style);
    int width = rect.right - rect.left;
    int height = rect.bottom - rect.top;
    HWND window = CreateWindowExA(ex_style, ClassName, title, style, rect.left, rect.top, width, height, nullptr,
                                  nullptr, GetModuleHandleA(nullptr), nullptr);
    if (!window) return false;
    m_window = window;
    // A pointer does not fit the 32-bit GWL_USERDATA slot of a 64-bit program.
    SetWindowLongPtrA(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
    m_width = width;
    m_height = height;
    // The title bar and the task switcher show the program's own icon.
    HICON large_icon = program_icon(SM_CXICON, SM_CYICON);
    HICON small_icon = program_icon(SM_CXSMICON, SM_CYSMICON);
    if (large_icon) SendMessageA(window, WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(large_icon));
    if (small_icon) SendMessageA(window, WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(small_icon));
    return true;
}

void Win32Window::pump_events() {
    m_pressed.clear();
    MSG message;
    while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) {
        TranslateMessage(&message);
        DispatchMessageA(&message);
        if (message.message == WM_QUIT) {
            m_closed = true;
            return;
        }
    }
}

void Win32Window::wait_message() {
    MSG message;
    if (GetMessageA(&message, nullptr, 0, 0) == 0) {
        m_closed = true;
        return;
    }
    TranslateMessage(&message);
    DispatchMessageA(&message);
}

void Win32Window::set_message_hook(MessageHook hook, void* data) {
    m_messageHook = hook;
    m_messageHookData = data;
}

void Win32Window::set_activation_hook(ActivationHook hook, void* data) {
    m_activationHook = hook;
    m_activationHookData = data;
}

intptr_t Win32Window::handle_message(unsigned int message, uintptr_t wparam, intptr_t lparam) {
    if (m_messageHook) {
        int handled = 0;
        intptr_t result = m_messageHook(this, m_messageHookData, message, wparam, lparam, &handled);
        if (handled) return result;
    }
    switch (message) {
    case WM_KEYDOWN: key_pressed(held_code(wparam)); break;
    case WM_KEYUP: key_released(held_code(wparam)); break;
    // Alt and the keys pressed with it come as system keys: held like the
    // others, so that Alt+Enter can be seen.
    case WM_SYSKEYDOWN: key_pressed(held_code(wparam)); break;
    case WM_SYSKEYUP: key_released(held_code(wparam)); break;
    case WM_MOUSEMOVE:
        m_pointerX = LOWORD(lparam);
        m_pointerY = HIWORD(lparam);
        break;
    case WM_LBUTTONDOWN: m_buttons |= ButtonLeft; break;
    case WM_LBUTTONUP: m_buttons &= ~ButtonLeft; break;
    case WM_MBUTTONDOWN: m_buttons |= ButtonMiddle; break;
    case WM_MBUTTONUP: m_buttons &= ~ButtonMiddle; break;
    case WM_RBUTTONDOWN: m_buttons |= ButtonRight; break;
    case WM_RBUTTONUP: m_buttons &= ~ButtonRight; break;
    case WM_SETCURSOR:
        if (m_active && m_fullscreen) {
            SetCursor(nullptr);
            return TRUE;
        }
        break;
    case WM_ACTIVATEAPP:
        m_active = wparam != 0;
        if (m_activationHook) m_activationHook(this, m_activationHookData, m_closed ? 1 : m_active);
        break;
    case WM_PAINT: ValidateRect(m_window, nullptr); return 0;
    case WM_DESTROY:
        m_closed = true;
        PostQuitMessage(0);
        break;
    default: break;
    }
    return DefWindowProcA(m_window, message, wparam, lparam);
}

} // namespace Tesk
