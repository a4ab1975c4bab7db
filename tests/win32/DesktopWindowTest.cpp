// The Windows window on a desktop of today, under Wine in the virtual X
// server: full screen as a borderless popup over the monitor where the
// display settings cannot change, F11 and Alt+Enter there and back with the
// window's size and place, and the program's own icons.

#include <windows.h>

#include <memory>

#include <gtest/gtest.h>

#include "app/input/GameInput.h"
#include "tesk/gl/GLDevice.h"
#include "win32/WGLPlatform.h"

using GLTesk::GLDevice;
using GLTesk::WGLPlatform;

namespace {

bool same(const RECT& a, const RECT& b) {
    return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

::testing::AssertionResult covers_the_monitor(HWND window) {
    RECT outer, client;
    GetWindowRect(window, &outer);
    GetClientRect(window, &client);
    const RECT screen = {0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
    if (GetWindowLongA(window, GWL_STYLE) & WS_CAPTION) return ::testing::AssertionFailure() << "it has a caption";
    if (!same(outer, screen) || client.right != screen.right || client.bottom != screen.bottom)
        return ::testing::AssertionFailure() << "window " << outer.left << "," << outer.top << " " << outer.right << "x"
                                             << outer.bottom << ", client " << client.right << "x" << client.bottom;
    return ::testing::AssertionSuccess();
}

void pump(GLDevice& device) {
    for (int i = 0; i < 5; i++) device.update();
}

} // namespace

// What the run does when the display cannot take the full-screen mode: the
// desktop's settings stay, the window covers the monitor without a border,
// and leaving gives a captioned window of the size asked for.
TEST(DesktopWindow, BorderlessOverTheMonitorWhereTheDisplayCannotChange) {
    const int desktop_width = GetSystemMetrics(SM_CXSCREEN);
    const int desktop_height = GetSystemMetrics(SM_CYSCREEN);
    GLDevice device;
    device.set_title("frimble desktop test");
    ASSERT_EQ(device.desktop_fullscreen_mode(640, 480, 32), Tesk::Ok);
    EXPECT_FALSE(device.fullscreen());
    ASSERT_EQ(device.open(), Tesk::Ok);
    HWND window = WGLPlatform::of(device).window().window();
    EXPECT_TRUE(device.fullscreen_now());
    EXPECT_TRUE(covers_the_monitor(window));
    pump(device);
    EXPECT_EQ(device.view_width(), desktop_width);
    EXPECT_EQ(device.view_height(), desktop_height);
    EXPECT_EQ(GetSystemMetrics(SM_CXSCREEN), desktop_width) << "the display settings changed";

    ASSERT_EQ(device.toggle_fullscreen(), Tesk::Ok);
    EXPECT_FALSE(device.fullscreen_now());
    EXPECT_TRUE(GetWindowLongA(window, GWL_STYLE) & WS_CAPTION);
    RECT client;
    GetClientRect(window, &client);
    EXPECT_EQ(client.right, 640);
    EXPECT_EQ(client.bottom, 480);
    pump(device);
    EXPECT_EQ(device.view_width(), 640);
    EXPECT_EQ(device.view_height(), 480);
    device.close();
}

// F11 and Alt+Enter as the window's messages bring them, twice over: the
// window goes borderless over the monitor and comes back where the player
// had put it, at its size. Enter alone does nothing.
TEST(DesktopWindow, F11AndAltEnterRoundTripTheWindow) {
    GLDevice device;
    device.set_title("frimble desktop test");
    ASSERT_EQ(device.mode(320, 240, false, 32), Tesk::Ok);
    ASSERT_EQ(device.open(), Tesk::Ok);
    HWND window = WGLPlatform::of(device).window().window();
    RECT outer;
    GetWindowRect(window, &outer);
    SetWindowPos(window, nullptr, 120, 80, outer.right - outer.left, outer.bottom - outer.top, SWP_NOZORDER);
    RECT placed;
    GetWindowRect(window, &placed);
    ASSERT_EQ(placed.left, 120);

    // The game's frame step: the input layer read, the toggle asked for on a press.
    GameInput input(nullptr);
    input.arm(device);
    auto read_keys = [&] {
        if (!input.read(device).pressed[ActionFullscreen]) return false;
        device.toggle_fullscreen();
        return true;
    };
    auto send = [&](UINT message, WPARAM code) {
        // Bit 29 marks a key pressed with Alt held.
        LPARAM alt = message == WM_SYSKEYDOWN ? (1 << 29) : 0;
        SendMessageA(window, message, code, alt);
    };
    struct Press {
        const char* name;
        UINT down;
        WPARAM code;
        bool with_alt;
    };
    const Press presses[] = {{"F11", WM_KEYDOWN, VK_F11, false}, {"Alt+Enter", WM_SYSKEYDOWN, VK_RETURN, true}};
    for (int round = 0; round < 2; round++)
        for (const Press& press : presses) {
            SCOPED_TRACE(testing::Message() << press.name << " round " << round);
            if (press.with_alt) send(WM_SYSKEYDOWN, VK_MENU);
            send(press.down, press.code);
            EXPECT_TRUE(read_keys());
            EXPECT_FALSE(read_keys()) << "a held key toggles once";
            EXPECT_TRUE(device.fullscreen_now());
            EXPECT_TRUE(covers_the_monitor(window));
            send(press.with_alt ? WM_SYSKEYUP : WM_KEYUP, press.code);
            if (press.with_alt) send(WM_SYSKEYUP, VK_MENU);
            read_keys();

            if (press.with_alt) send(WM_SYSKEYDOWN, VK_MENU);
            send(press.down, press.code);
            EXPECT_TRUE(read_keys());
            send(press.with_alt ? WM_SYSKEYUP : WM_KEYUP, press.code);
            if (press.with_alt) send(WM_SYSKEYUP, VK_MENU);
            read_keys();
            EXPECT_FALSE(device.fullscreen_now());
            GetWindowRect(window, &outer);
            EXPECT_TRUE(same(outer, placed))
                << outer.left << "," << outer.top << " to " << outer.right << "," << outer.bottom;
            EXPECT_TRUE(GetWindowLongA(window, GWL_STYLE) & WS_CAPTION);
        }

    send(WM_KEYDOWN, VK_RETURN);
    EXPECT_FALSE(read_keys());
    send(WM_KEYUP, VK_RETURN);
    EXPECT_FALSE(device.fullscreen_now());
    device.close();
}

// The title bar and the task switcher show the program's icon from its
// resources, not the system's generic one.
TEST(DesktopWindow, BigAndSmallIconsComeFromTheProgramsResource) {
    if (!FindResourceA(nullptr, MAKEINTRESOURCEA(Tesk::Win32Window::ProgramIconId), MAKEINTRESOURCEA(14)))
        GTEST_SKIP() << "built without the data generator's icon";
    GLDevice device;
    ASSERT_EQ(device.mode(320, 240, false, 32), Tesk::Ok);
    ASSERT_EQ(device.open(), Tesk::Ok);
    HWND window = WGLPlatform::of(device).window().window();
    HICON generic = LoadIconA(nullptr, IDI_APPLICATION);
    struct Kind {
        WPARAM which;
        int metric;
    };
    for (const Kind& kind : {Kind{ICON_BIG, SM_CXICON}, Kind{ICON_SMALL, SM_CXSMICON}}) {
        SCOPED_TRACE(kind.which);
        HICON icon = reinterpret_cast<HICON>(SendMessageA(window, WM_GETICON, kind.which, 0));
        ASSERT_NE(icon, nullptr);
        EXPECT_NE(icon, generic);
        ICONINFO info = {};
        ASSERT_TRUE(GetIconInfo(icon, &info));
        BITMAP bitmap = {};
        GetObjectA(info.hbmColor, sizeof bitmap, &bitmap);
        EXPECT_EQ(bitmap.bmWidth, GetSystemMetrics(kind.metric));
        if (info.hbmColor) DeleteObject(info.hbmColor);
        if (info.hbmMask) DeleteObject(info.hbmMask);
    }
    HICON class_icon = reinterpret_cast<HICON>(GetClassLongPtrA(window, GCLP_HICON));
    EXPECT_NE(class_icon, generic);
    device.close();
}
