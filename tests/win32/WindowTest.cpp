// The OpenGL device over WGL and the Win32 window, under Wine in the virtual
// X server: modes, the window, the pixel format, and the window procedure
// fed with real messages.

#include <windows.h>

#include <GL/gl.h>

#include <memory>

#include <gtest/gtest.h>

#include "tesk/gl/GLDevice.h"
#include "win32/WGLPlatform.h"

using GLTesk::GLDevice;
using GLTesk::WGLPlatform;

namespace {

constexpr int Width = 320;
constexpr int Height = 240;

// An open windowed device and its window handle.
class WindowTest : public ::testing::Test {
protected:
    // Leaves the window open and its context current, which the tests rely on. The title and mode
    // are set before open() so that the window is created with them.
    void SetUp() override {
        device = std::make_unique<GLDevice>();
        device->set_title("frimble window test");
        ASSERT_EQ(device->mode(Width, Height, false, 32), Tesk::Ok);
        // Has to follow mode(), which puts the stencil request back to 0.
        device->set_stencil_bits(8);
        ASSERT_EQ(device->open(), Tesk::Ok);
        window = WGLPlatform::of(*device).window().window();
        ASSERT_NE(window, nullptr);
    }

    // SendMessageA runs the window procedure before it returns, so the key state can be checked at
    // once, without an update().
    void key(UINT message, WPARAM code) { SendMessageA(window, message, code, 0); }

    // Owns the window too: destroying the device destroys it, and the handle below is then stale.
    std::unique_ptr<GLDevice> device;
    HWND window = nullptr;
};

} // namespace

// The limit applies to the client size asked for. A window of exactly the desktop's size is
// accepted although its frame would reach beyond the screen.
TEST(WindowMode, DesktopSizeFitsAndOnePixelMoreDoesNot) {
    GLDevice device;
    const int width = GetSystemMetrics(SM_CXSCREEN);
    const int height = GetSystemMetrics(SM_CYSCREEN);
    EXPECT_EQ(device.mode(width, height, false, 32), Tesk::Ok);
    EXPECT_EQ(device.mode(width + 1, height, false, 32), Tesk::WindowTooLarge);
    EXPECT_EQ(device.mode(width, height + 1, false, 16), Tesk::WindowTooLarge);
    // No display takes this full-screen mode.
    EXPECT_EQ(device.mode(12345, 777, true, 32), Tesk::NoVideoMode);
}

TEST(WindowMode, ModeResetsTheStencilRequest) {
    GLDevice device;
    device.set_stencil_bits(8);
    ASSERT_EQ(device.mode(Width, Height, false, 32), Tesk::Ok);
    // The 8 asked for before mode() is gone, so a stencil has to be requested between mode() and
    // open().
    EXPECT_EQ(device.stencil_bits(), 0);
}

TEST_F(WindowTest, ClientAreaSitsAtFiftyFiftyUnderItsTitle) {
    RECT client;
    GetClientRect(window, &client);
    EXPECT_EQ(client.right - client.left, Width);
    EXPECT_EQ(client.bottom - client.top, Height);
    POINT origin = {0, 0};
    // Converts the client area's own corner to screen coordinates, so WindowLeft and WindowTop are
    // the position of the drawing area and not of the frame around it.
    ClientToScreen(window, &origin);
    EXPECT_EQ(origin.x, WGLPlatform::WindowLeft);
    EXPECT_EQ(origin.y, WGLPlatform::WindowTop);
    char title[64] = {};
    GetWindowTextA(window, title, sizeof title);
    EXPECT_STREQ(title, "frimble window test");
    EXPECT_TRUE(GetWindowLongA(window, GWL_STYLE) & WS_CAPTION);
    EXPECT_TRUE(device->running());
}

TEST_F(WindowTest, ContextIsCurrentWithTheBuffersAskedFor) {
    EXPECT_EQ(wglGetCurrentContext(), WGLPlatform::of(*device).context());
    GLint stencil = 0, depth = 0;
    glGetIntegerv(GL_STENCIL_BITS, &stencil);
    glGetIntegerv(GL_DEPTH_BITS, &depth);
    EXPECT_EQ(stencil, 8);
    // The chosen format may have more depth bits than were asked for, so this is a lower bound.
    EXPECT_GE(depth, 24);
    EXPECT_GT(device->max_texture_size(), 0);
    // Extension entry points come through wglGetProcAddress, core ones from opengl32.dll.
    EXPECT_NE(device->get_proc_address("glActiveTextureARB"), nullptr);
    EXPECT_NE(device->get_proc_address("glBegin"), nullptr);
    EXPECT_EQ(device->get_proc_address("glNoSuchFunction"), nullptr);
    EXPECT_EQ(device->get_proc_address(nullptr), nullptr);

    // The buffer swap waits for the display's refresh where WGL offers it.
    using GetExtensions = const char*(WINAPI*)();
    auto extensions = reinterpret_cast<GetExtensions>(device->get_proc_address("wglGetExtensionsStringEXT"));
    // The pointer is tested first because the entry point is null where WGL lacks the extension,
    // and calling it would crash.
    const bool offered = extensions && GLTesk::token_listed(extensions(), "WGL_EXT_swap_control");
    EXPECT_EQ(device->swap_interval(), offered ? 1 : 0);
}

TEST_F(WindowTest, ClearedFrameReadsBackItsColour) {
    device->clear_color(0.0f, 1.0f, 0.0f, 1.0f);
    device->clear(Tesk::ClearColor);
    unsigned char pixel[4] = {};
    // Read before update(): a double-buffered context reads from the back buffer, whose contents
    // are undefined once the buffers are swapped.
    glReadPixels(Width / 2, Height / 2, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, pixel);
    EXPECT_EQ(pixel[0], 0);
    EXPECT_EQ(pixel[1], 255);
    EXPECT_EQ(pixel[2], 0);
    EXPECT_EQ(device->update(), Tesk::Ok);
}

TEST_F(WindowTest, RepeatedKeyDownIsHeldOnceUntilItsKeyUp) {
    // The lParam is 0, so the bit that marks a repeat is clear and all three look like first
    // presses. The window has to find the key in its held list; the count of 2 below is Up and
    // Control.
    for (int i = 0; i < 3; ++i) key(WM_KEYDOWN, VK_UP);
    key(WM_KEYDOWN, VK_CONTROL);
    EXPECT_TRUE(device->key_down(VK_UP));
    EXPECT_TRUE(device->key_down(17)) << "either Control is virtual key 17";
    EXPECT_EQ(WGLPlatform::of(*device).window().held_count(), 2);
    key(WM_KEYUP, VK_UP);
    EXPECT_FALSE(device->key_down(VK_UP));
    EXPECT_TRUE(device->key_down(VK_CONTROL));
    EXPECT_TRUE(device->running());
}

TEST_F(WindowTest, Keypad5IsHeldAsNumpad5WhateverTheNumLockState) {
    // With NumLock off, keypad 5 arrives as VK_CLEAR, which the window must record as VK_NUMPAD5,
    // on release as well as on press.
    key(WM_KEYDOWN, VK_CLEAR); // NumLock off
    EXPECT_TRUE(device->key_down(VK_NUMPAD5));
    key(WM_KEYUP, VK_CLEAR);
    EXPECT_FALSE(device->key_down(VK_NUMPAD5));
    key(WM_KEYDOWN, VK_NUMPAD5); // NumLock on
    EXPECT_TRUE(device->key_down(VK_NUMPAD5));
    key(WM_KEYUP, VK_NUMPAD5);
    // An entry filed under one code and released under the other would still be counted here.
    EXPECT_EQ(WGLPlatform::of(*device).window().held_count(), 0);
}

// Capacity moves in steps of ten: 25 held keys need 30 places, and an empty list goes back to 10,
// not to 0.
TEST_F(WindowTest, KeyListGrowsByTenAndShrinksBack) {
    const Tesk::Win32Window& state = WGLPlatform::of(*device).window();
    EXPECT_EQ(state.held_capacity(), 10);
    for (WPARAM code = 'A'; code < 'A' + 25; ++code) key(WM_KEYDOWN, code);
    EXPECT_EQ(state.held_count(), 25);
    EXPECT_EQ(state.held_capacity(), 30);
    for (WPARAM code = 'A'; code < 'A' + 25; ++code) EXPECT_TRUE(device->key_down(static_cast<int>(code)));
    // Releasing from the front moves the later keys down in press order.
    key(WM_KEYUP, 'A');
    // With 'A' gone from the front, 'B' takes index 0, so the list has no gaps and its first
    // held_count() entries are the held keys.
    EXPECT_EQ(state.held_keys()[0], static_cast<uint32_t>('B'));
    for (WPARAM code = 'B'; code < 'A' + 25; ++code) key(WM_KEYUP, code);
    EXPECT_EQ(state.held_count(), 0);
    EXPECT_EQ(state.held_capacity(), 10);
}

// The game decides which keys end it; the window closes only when it goes.
TEST_F(WindowTest, EscapeIsAKeyLikeAnyOtherAndLeavesTheWindowOpen) {
    key(WM_KEYDOWN, VK_ESCAPE);
    key(WM_KEYDOWN, VK_ESCAPE); // a held Escape repeats
    EXPECT_TRUE(device->running());
    EXPECT_TRUE(device->key_down(VK_ESCAPE));
    key(WM_KEYUP, VK_ESCAPE);
    // Runs the message pump once, so that a close set off by Escape would show in the next check.
    device->update();
    EXPECT_TRUE(device->running());
    EXPECT_FALSE(device->key_down(VK_ESCAPE));
}

// A key pressed and let go between two frames is still a press of the next
// frame; a held key's repeats are not, and each frame starts a fresh list.
TEST_F(WindowTest, AKeyTappedBetweenTwoFramesIsSeenAsPressedOnce) {
    // One row is one frame's input. The messages go to the row's own key, while pressed and held
    // are what F2 must report; hence the F3 row expects false for both.
    struct Case {
        const char* name;
        bool held_before; // F2 went down a frame earlier
        // Handled in this order within a single update(); 0 marks an unused place.
        UINT messages[2];
        WPARAM code;
        bool pressed;
        bool held;
    };
    const Case cases[] = {
        {"tap", false, {WM_KEYDOWN, WM_KEYUP}, VK_F2, true, false},
        {"press", false, {WM_KEYDOWN, 0}, VK_F2, true, true},
        {"repeat of a held key", true, {WM_KEYDOWN, 0}, VK_F2, false, true},
        {"release and press again", true, {WM_KEYUP, WM_KEYDOWN}, VK_F2, true, true},
        {"release", true, {WM_KEYUP, 0}, VK_F2, false, false},
        {"another key's tap", false, {WM_KEYDOWN, WM_KEYUP}, VK_F3, false, false},
    };
    for (const Case& c : cases) {
        // Earlier rows can leave F2 held, as "press" does, so it is released first. The update()
        // after this setup also uses up any press it made, so the list starts empty.
        key(WM_KEYUP, VK_F2);
        if (c.held_before) key(WM_KEYDOWN, VK_F2);
        device->update();
        // Posted, not sent: the messages wait in the queue until the next update() takes them in,
        // as real input between two frames would.
        for (UINT message : c.messages)
            if (message) PostMessageA(window, message, c.code, 0);
        device->update();
        EXPECT_EQ(device->key_pressed(VK_F2), c.pressed) << c.name;
        EXPECT_EQ(device->key_down(VK_F2), c.held) << c.name;
        // No messages were posted for this frame, so a press still reported here would have leaked
        // from the last one.
        device->update();
        EXPECT_FALSE(device->key_pressed(VK_F2)) << c.name << ": the press belongs to one frame";
    }
}

TEST_F(WindowTest, UpdateAfterCloseStillTakesInMessages) {
    // The quit message stops the device but destroys no window, so the handle stays valid and can
    // still receive the key posted below.
    PostQuitMessage(0);
    device->update();
    ASSERT_FALSE(device->running());
    PostMessageA(window, WM_KEYDOWN, VK_F5, 0);
    EXPECT_EQ(device->update(), Tesk::Ok);
    EXPECT_TRUE(device->key_down(VK_F5));
}

TEST_F(WindowTest, QuitMessageClosesThePump) {
    // Merely marks the thread's queue; the device goes on running until update() takes the quit
    // message out.
    PostQuitMessage(0);
    device->update();
    EXPECT_FALSE(device->running());
}

TEST_F(WindowTest, PointerPositionAndButtonsFollowTheMessages) {
    // The low word of the lParam is x and the high word y.
    SendMessageA(window, WM_MOUSEMOVE, 0, MAKELPARAM(300, 200));
    EXPECT_EQ(device->mouse_x(), 300);
    EXPECT_EQ(device->mouse_y(), 200);
    // Left counts 1, middle 2 and right 4, and buttons holds the sum after each message. The
    // presses give 1, 1 + 4 = 5 and 5 + 2 = 7; a left double click arrives in place of a second
    // press and leaves 7; the releases take away 1, 2 and 4 in turn.
    struct Case {
        UINT message;
        int buttons;
    } cases[] = {
        {WM_LBUTTONDOWN, 1}, {WM_RBUTTONDOWN, 5}, {WM_MBUTTONDOWN, 7}, {WM_LBUTTONDBLCLK, 7},
        {WM_LBUTTONUP, 6},   {WM_MBUTTONUP, 4},   {WM_RBUTTONUP, 0},
    };
    for (const Case& c : cases) {
        SendMessageA(window, c.message, 0, 0);
        EXPECT_EQ(device->mouse_buttons(), c.buttons) << "message " << c.message;
    }
}

TEST_F(WindowTest, MessageHookThatHandlesStopsTheWindowsOwnHandling) {
    Tesk::Win32Window& state = WGLPlatform::of(*device).window();
    // A static can be used by the lambda without a capture, and a lambda with captures would not
    // convert to a plain function pointer. It keeps its value when tests are repeated, hence the
    // reset.
    static int seen = 0;
    seen = 0;
    auto hook = [](Tesk::Win32Window*, void* data, unsigned int message, uintptr_t, intptr_t,
                   int* handled) -> intptr_t {
        // Other messages leave *handled as it came, so the hook has no say in them.
        if (message != WM_KEYDOWN) return 0;
        ++seen;
        *handled = *static_cast<int*>(data);
        return 0;
    };
    int handled = 1;
    // The hook reads its answer through this pointer, so changing the local variable switches the
    // behaviour without setting the hook again.
    state.set_message_hook(hook, &handled);
    key(WM_KEYDOWN, VK_F1);
    EXPECT_EQ(seen, 1);
    EXPECT_FALSE(device->key_down(VK_F1));
    handled = 0;
    key(WM_KEYDOWN, VK_F1);
    EXPECT_EQ(seen, 2);
    EXPECT_TRUE(device->key_down(VK_F1));
    // The hook's data is a local of this test, while the fixture destroys the window later and
    // that sends more messages.
    state.set_message_hook(nullptr, nullptr);
}

TEST_F(WindowTest, ActivationIsRecordedAndHidesTheCursorOnlyInFullScreen) {
    Tesk::Win32Window& state = WGLPlatform::of(*device).window();
    static int reported = -1;
    state.set_activation_hook([](Tesk::Win32Window*, void*, int active) { reported = active; }, nullptr);
    SendMessageA(window, WM_ACTIVATEAPP, TRUE, 0);
    EXPECT_TRUE(state.active());
    EXPECT_EQ(reported, 1);
    // For WM_SETCURSOR the low word says what part of the window was hit and the high word which
    // mouse message caused it.
    const LPARAM client_hit = MAKELPARAM(HTCLIENT, WM_MOUSEMOVE);
    EXPECT_EQ(SendMessageA(window, WM_SETCURSOR, reinterpret_cast<WPARAM>(window), client_hit), FALSE)
        << "a window keeps the cursor";
    state.set_fullscreen(true);
    // TRUE tells Windows that the cursor has been dealt with, so it does not put the class cursor
    // back. The window was active before too; full screen alone changes the answer.
    EXPECT_EQ(SendMessageA(window, WM_SETCURSOR, reinterpret_cast<WPARAM>(window), client_hit), TRUE);
    SendMessageA(window, WM_ACTIVATEAPP, FALSE, 0);
    EXPECT_FALSE(state.active());
    EXPECT_EQ(reported, 0);
    // Still full screen but no longer active, so the cursor belongs to the other programs again.
    EXPECT_EQ(SendMessageA(window, WM_SETCURSOR, reinterpret_cast<WPARAM>(window), client_hit), FALSE);
    // Once closed, the hook hears 1 whatever the activation.
    PostQuitMessage(0);
    device->update();
    // The last value reported was 0, so the 1 below shows that the hook was called again.
    SendMessageA(window, WM_ACTIVATEAPP, FALSE, 0);
    EXPECT_EQ(reported, 1);
    state.set_activation_hook(nullptr, nullptr);
    state.set_fullscreen(false);
}

TEST_F(WindowTest, CloseBoxDestroysTheWindowAndEndsTheGame) {
    // Sent, so the window is destroyed and the device stopped before the call returns; no update()
    // is needed.
    SendMessageA(window, WM_CLOSE, 0, 0);
    EXPECT_FALSE(IsWindow(window));
    EXPECT_FALSE(device->running());
}

TEST_F(WindowTest, WaitMessageHandlesOneMessageAndStopsAtQuit) {
    Tesk::Win32Window& state = WGLPlatform::of(*device).window();
    // Posted beforehand so that wait_message() finds something to take; the same goes for the quit
    // message below.
    PostMessageA(window, WM_KEYDOWN, VK_F9, 0);
    state.wait_message();
    EXPECT_TRUE(device->key_down(VK_F9));
    EXPECT_TRUE(device->running());
    PostQuitMessage(0);
    state.wait_message();
    EXPECT_FALSE(device->running());
}

TEST_F(WindowTest, DeviceTakesItsWindowAlong) {
    EXPECT_TRUE(IsWindow(window));
    device->close();
    // close() has to release the context from the thread. The window is checked after the device
    // itself is destroyed.
    EXPECT_EQ(wglGetCurrentContext(), nullptr);
    device.reset();
    EXPECT_FALSE(IsWindow(window));
}

// 32 bits per pixel asks for 32 colour and 24 depth bits, other depths for
// 16 and 16; what the display hands out is its nearest format.
TEST(WindowPixelFormat, DepthChoosesColourAndDepthBits) {
    // The first four rows need no display, since they check just the request. A depth of 24 gets
    // 16 and 16, like 16 does: 32 is the one value here that asks for the larger format.
    struct Case {
        int depth, stencil;
        int colour_bits, depth_bits;
    } cases[] = {{32, 8, 32, 24}, {32, 0, 32, 24}, {16, 0, 16, 16}, {24, 8, 16, 16}};
    for (const Case& c : cases) {
        // Left uninitialised, so pixel_format_request has to write all the fields compared below,
        // including a stencil of 0.
        PIXELFORMATDESCRIPTOR format;
        WGLPlatform::pixel_format_request(c.depth, c.stencil, format);
        EXPECT_EQ(format.cColorBits, c.colour_bits) << "depth " << c.depth;
        EXPECT_EQ(format.cDepthBits, c.depth_bits) << "depth " << c.depth;
        EXPECT_EQ(format.cStencilBits, c.stencil) << "depth " << c.depth;
        EXPECT_EQ(format.dwFlags, static_cast<DWORD>(PFD_DRAW_TO_WINDOW | PFD_SUPPORT_OPENGL | PFD_DOUBLEBUFFER));
        // The size of PIXELFORMATDESCRIPTOR, which Windows expects in the structure itself.
        EXPECT_EQ(format.nSize, 40);
        EXPECT_EQ(format.iPixelType, PFD_TYPE_RGBA);
    }

    GLDevice device;
    ASSERT_EQ(device.mode(Width, Height, false, 16), Tesk::Ok);
    ASSERT_EQ(device.open(), Tesk::Ok);
    HDC dc = WGLPlatform::of(device).device_context();
    PIXELFORMATDESCRIPTOR chosen = {};
    // Describes the format actually set on the window, not the request.
    DescribePixelFormat(dc, GetPixelFormat(dc), sizeof chosen, &chosen);
    EXPECT_TRUE(chosen.dwFlags & PFD_DOUBLEBUFFER);
    // mode() cleared the request and set_stencil_bits() was not called before open().
    EXPECT_EQ(chosen.cStencilBits, 0) << "no stencil asked for";
}
