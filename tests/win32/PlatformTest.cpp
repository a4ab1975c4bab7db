// The game's Windows seams: its key table against the window's virtual-key
// codes, and the performance-counter clock.

#include <windows.h>

#include <gtest/gtest.h>

#include "app/Keys.h"
#include "app/Platform.h"
#include "tesk/gl/GLDevice.h"
#include "win32/WGLPlatform.h"

// The messages go straight to the window procedure, so key_held must see a change without an
// update in between. Checking before the press, after it and after the release shows that no key
// stays held into the next row.
TEST(GameKeys, EachKeyIsHeldUnderItsVirtualKeyCode) {
    GLTesk::GLDevice device;
    ASSERT_EQ(device.mode(160, 120, false, 32), Tesk::Ok);
    ASSERT_EQ(device.open(), Tesk::Ok);
    HWND window = GLTesk::WGLPlatform::of(device).window().window();
    // A new GameKey needs a row here or a place among the exceptions: the 23 rows and the three
    // keys without a code must add up to GameKeyCount.
    struct Case {
        GameKey key;
        WPARAM code;
    } cases[] = {
        {KeySpace, VK_SPACE},
        {KeyUp, VK_UP},
        {KeyDown, VK_DOWN},
        {KeyLeft, VK_LEFT},
        {KeyRight, VK_RIGHT},
        {KeyKeypad5, VK_NUMPAD5},
        {KeyControl, VK_CONTROL},
        {KeyF1, VK_F1},
        {KeyF2, VK_F2},
        {KeyF3, VK_F3},
        {KeyF4, VK_F4},
        {KeyF5, VK_F5},
        {KeyF8, VK_F8},
        {KeyF9, VK_F9},
        {KeyA, 'A'},
        {KeyD, 'D'},
        {KeyS, 'S'},
        {KeyW, 'W'},
        {KeyEscape, VK_ESCAPE},
        {KeyF11, VK_F11},
        {KeyReturn, VK_RETURN},
        {KeyAltLeft, VK_MENU},
        {KeyG, 'G'},
    };
    // q has no code here: only Escape ends the game on Windows. Nor have the
    // keypad's Enter and the right Alt: VK_RETURN and VK_MENU stand for both.
    ASSERT_EQ(sizeof cases / sizeof cases[0] + 3, static_cast<size_t>(GameKeyCount));
    // Zero in KeyCodes marks a key that has no virtual-key code.
    EXPECT_EQ(KeyCodes[KeyKeypadEnter], 0);
    EXPECT_EQ(KeyCodes[KeyAltRight], 0);
    SendMessageA(window, WM_KEYDOWN, 'Q', 0);
    EXPECT_FALSE(key_held(device, KeyQ));
    SendMessageA(window, WM_KEYUP, 'Q', 0);
    for (const Case& c : cases) {
        EXPECT_FALSE(key_held(device, c.key)) << "key " << c.key;
        SendMessageA(window, WM_KEYDOWN, c.code, 0);
        EXPECT_TRUE(key_held(device, c.key)) << "key " << c.key;
        SendMessageA(window, WM_KEYUP, c.code, 0);
        EXPECT_FALSE(key_held(device, c.key)) << "key " << c.key;
    }
}

TEST(WallClock, CountsRealTimeInSecondsAndMicroseconds) {
    const ClockTime before = wall_clock();
    const double steady_before = steady_seconds();
    Sleep(200);
    const ClockTime after = wall_clock();
    const double steady_after = steady_seconds();
    // micros is the part below a whole second, so it runs from 0 to 999999.
    for (const ClockTime& t : {before, after}) {
        EXPECT_GE(t.micros, 0);
        EXPECT_LT(t.micros, 1000000);
    }
    const float elapsed = seconds_between(after, before);
    // The lower bound leaves room for a Sleep that wakes slightly early, the upper one for a busy
    // machine.
    EXPECT_GT(elapsed, 0.19f);
    EXPECT_LT(elapsed, 0.5f);
    // The two clocks are read one after the other, so they may differ by a little, here up to 10
    // ms.
    EXPECT_NEAR(steady_after - steady_before, elapsed, 0.01);
}

// Asks for 1/240 s, about 4.2 ms, and wants a mean below 8.3 ms. A sleep rounded up to the usual
// 15.6 ms tick would fail; averaging 20 rounds forgives a single late wake-up.
TEST(SleepSeconds, SleepsAboutAFrameNotAWholeSchedulerTick) {
    constexpr double Frame = 1.0 / 60;
    sleep_seconds(0); // nothing at all
    double total = 0;
    constexpr int Rounds = 20;
    for (int i = 0; i < Rounds; ++i) {
        const double start = steady_seconds();
        sleep_seconds(Frame / 4);
        total += steady_seconds() - start;
    }
    EXPECT_LT(total / Rounds, Frame / 2) << "a quarter frame's sleep took half a frame or more";
}
