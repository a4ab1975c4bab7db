// Full screen under WGL: the display switch at open and its restore at close.
// Needs a display with a 640 x 480 mode (Xorg's dummy driver, see
// under-xorg.sh); skipped where the display has none, as under Xvfb.

#include <windows.h>

#include <chrono>

#include <gtest/gtest.h>

#include "tesk/gl/GLDevice.h"
#include "win32/WGLPlatform.h"

namespace {

// A device asked for full screen at 640 x 480, on a display in another mode;
// the test is skipped where the display has no such mode.
class WindowFullScreen : public ::testing::Test {
protected:
    void SetUp() override {
        if (device.mode(640, 480, true, 32) == Tesk::NoVideoMode) GTEST_SKIP() << "the display has no 640 x 480 mode";
        ASSERT_NE(desktop_width, 640) << "the display must start in another mode";
    }

    const int desktop_width = GetSystemMetrics(SM_CXSCREEN);
    const int desktop_height = GetSystemMetrics(SM_CYSCREEN);
    GLTesk::GLDevice device;
};

void expect_client_size(HWND window, int width, int height) {
    RECT client;
    GetClientRect(window, &client);
    EXPECT_EQ(client.right, width) << "the client area's width";
    EXPECT_EQ(client.bottom, height) << "the client area's height";
}

} // namespace

TEST_F(WindowFullScreen, SwitchesTheDisplayAndRestoresItAfterAPause) {
    ASSERT_EQ(device.open(), Tesk::Ok);
    EXPECT_TRUE(device.fullscreen()) << "the switch succeeded";

    GLTesk::WGLPlatform& platform = GLTesk::WGLPlatform::of(device);
    HWND window = platform.window().window();
    EXPECT_EQ(GetSystemMetrics(SM_CXSCREEN), 640);
    EXPECT_EQ(GetSystemMetrics(SM_CYSCREEN), 480);
    EXPECT_TRUE(GetWindowLongA(window, GWL_EXSTYLE) & WS_EX_TOPMOST);
    EXPECT_FALSE(GetWindowLongA(window, GWL_STYLE) & WS_CAPTION);
    expect_client_size(window, 640, 480);
    EXPECT_TRUE(platform.window().fullscreen()) << "an active full-screen window hides the cursor";

    const auto start = std::chrono::steady_clock::now();
    device.close();
    const auto waited = std::chrono::steady_clock::now() - start;
    EXPECT_GE(waited, std::chrono::milliseconds(300));
    EXPECT_EQ(GetSystemMetrics(SM_CXSCREEN), desktop_width);
    EXPECT_EQ(GetSystemMetrics(SM_CYSCREEN), desktop_height);
}

// Wine writes the registry's display mode when it first sees the display
// change, which can be the game's own switch: then the registry names the
// game's mode, and the desktop's mode must come back all the same.
TEST_F(WindowFullScreen, RestoresTheDesktopModeWhenTheRegistryNamesTheGamesMode) {
    DEVMODEA desktop = {};
    desktop.dmSize = sizeof desktop;
    ASSERT_TRUE(EnumDisplaySettingsA(nullptr, ENUM_CURRENT_SETTINGS, &desktop));
    ASSERT_NE(desktop.dmPelsWidth, 640u) << "the display must start in another mode";
    DEVMODEA game = {};
    game.dmSize = sizeof game;
    game.dmFields = DM_PELSWIDTH | DM_PELSHEIGHT;
    game.dmPelsWidth = 640;
    game.dmPelsHeight = 480;
    ASSERT_EQ(ChangeDisplaySettingsA(&game, CDS_UPDATEREGISTRY | CDS_NORESET), DISP_CHANGE_SUCCESSFUL);
    DEVMODEA registry = {};
    registry.dmSize = sizeof registry;
    ASSERT_TRUE(EnumDisplaySettingsA(nullptr, ENUM_REGISTRY_SETTINGS, &registry));
    ASSERT_EQ(registry.dmPelsWidth, 640u) << "the registry now names the game's mode";
    // Later tests start from the registry as it was.
    struct RegistryPutBack {
        DEVMODEA mode;
        ~RegistryPutBack() { ChangeDisplaySettingsA(&mode, CDS_UPDATEREGISTRY | CDS_NORESET); }
    } put_back{desktop};

    ASSERT_EQ(device.open(), Tesk::Ok);
    EXPECT_EQ(GetSystemMetrics(SM_CXSCREEN), 640);
    device.close();
    EXPECT_EQ(GetSystemMetrics(SM_CXSCREEN), static_cast<int>(desktop.dmPelsWidth));
    EXPECT_EQ(GetSystemMetrics(SM_CYSCREEN), static_cast<int>(desktop.dmPelsHeight));
}

// F11 out of the switched mode: the desktop's mode at once, a captioned
// window of the game's size; F11 again covers the monitor at the desktop's
// mode, and closing has no mode left to restore.
TEST_F(WindowFullScreen, ToggleLeavesTheSwitchedModeForTheWindowAndComesBackBorderless) {
    ASSERT_EQ(device.open(), Tesk::Ok);
    ASSERT_EQ(GetSystemMetrics(SM_CXSCREEN), 640);
    HWND window = GLTesk::WGLPlatform::of(device).window().window();

    ASSERT_EQ(device.toggle_fullscreen(), Tesk::Ok);
    EXPECT_EQ(GetSystemMetrics(SM_CXSCREEN), desktop_width);
    EXPECT_EQ(GetSystemMetrics(SM_CYSCREEN), desktop_height);
    EXPECT_FALSE(device.fullscreen_now());
    EXPECT_FALSE(device.fullscreen());
    EXPECT_TRUE(GetWindowLongA(window, GWL_STYLE) & WS_CAPTION);
    EXPECT_FALSE(GetWindowLongA(window, GWL_EXSTYLE) & WS_EX_TOPMOST);
    expect_client_size(window, 640, 480);

    ASSERT_EQ(device.toggle_fullscreen(), Tesk::Ok);
    EXPECT_TRUE(device.fullscreen_now());
    EXPECT_EQ(GetSystemMetrics(SM_CXSCREEN), desktop_width) << "no switch for the desktop's own size";
    EXPECT_FALSE(GetWindowLongA(window, GWL_STYLE) & WS_CAPTION);
    expect_client_size(window, desktop_width, desktop_height);

    const auto start = std::chrono::steady_clock::now();
    device.close();
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(300)) << "a restore was waited for";
    EXPECT_EQ(GetSystemMetrics(SM_CXSCREEN), desktop_width);
}
