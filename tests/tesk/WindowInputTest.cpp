// The X11 window's input state under real input: XTEST key presses and
// pointer events, and the window manager's close message, on a server of
// the test's own so that tests running side by side cannot steal the focus.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "support/FakeInput.h"
#include "support/XServer.h"
#include "tesk/gl/GLDevice.h"
#include "tesk/x11/GLXPlatform.h"

#include <X11/XKBlib.h>
#include <X11/Xlib.h>
#include <X11/keysym.h>
#undef Status

namespace {

using tesk_test::until;
using tesk_test::XInput;
using tesk_test::XServer;

unsigned long first_keysym(XInput& input, unsigned int keycode) {
    int per_code = 0;
    KeySym* syms = XGetKeyboardMapping(input.display(), static_cast<KeyCode>(keycode), 1, &per_code);
    unsigned long first = syms && per_code > 0 ? syms[0] : NoSymbol;
    if (syms) XFree(syms);
    return first;
}

class WindowInputTest : public ::testing::Test {
protected:
    static constexpr int Width = 200;
    static constexpr int Height = 150;

    void SetUp() override {
        std::string why;
        m_server = XServer::start_xvfb("640x480x24", nullptr, &why);
        ASSERT_NE(m_server, nullptr) << why;
        m_server->use();
        m_device = std::make_unique<GLTesk::GLDevice>();
        m_device->set_title("input");
        ASSERT_EQ(m_device->mode(Width, Height, false, 24), Tesk::Ok);
        ASSERT_EQ(m_device->open(), Tesk::Ok);
        m_input = std::make_unique<XInput>(m_server->name());
        ASSERT_TRUE(m_input->ok());
        m_input->focus(window().window());
        m_device->update();
    }

    void TearDown() override {
        m_input.reset();
        if (m_device) m_device->close();
        m_device.reset();
        m_server.reset();
    }

    Tesk::X11Window& window() { return GLTesk::GLXPlatform::of(*m_device).window(); }
    GLTesk::GLDevice& device() { return *m_device; }
    XInput& input() { return *m_input; }

    // Pumps the device (swap and events, as each frame does) until done holds.
    bool frames_until(const std::function<bool()>& done) {
        return until([&] { m_device->update(); }, done);
    }

    // Pumps the device for the given time and counts the frames that saw the
    // key pressed: a key's events need not all come in the same round.
    int frames_pressed(int key, int milliseconds) {
        int frames = 0;
        until([&] { m_device->update(); },
              [&] {
                  if (m_device->key_pressed(key)) frames++;
                  return false;
              },
              milliseconds);
        return frames;
    }

    std::vector<unsigned int> held() {
        return std::vector<unsigned int>(window().held_keys(), window().held_keys() + window().held_count());
    }

    std::unique_ptr<XServer> m_server;
    std::unique_ptr<GLTesk::GLDevice> m_device;
    std::unique_ptr<XInput> m_input;
};

TEST_F(WindowInputTest, HeldKeysKeepPressOrderAndLoseReleasedOnes) {
    input().key(XK_Left, true);
    input().key(XK_Up, true);
    ASSERT_TRUE(frames_until([&] { return window().held_count() == 2; }));
    EXPECT_EQ(held(), (std::vector<unsigned int>{XK_Left, XK_Up}));
    EXPECT_TRUE(device().key_down(XK_Left));
    EXPECT_TRUE(device().key_down(XK_Up));
    EXPECT_FALSE(device().key_down(XK_Down));

    input().key(XK_Left, false);
    ASSERT_TRUE(frames_until([&] { return !device().key_down(XK_Left); }));
    EXPECT_EQ(held(), (std::vector<unsigned int>{XK_Up}));

    // A second press of a held key (as auto-repeat sends) adds nothing.
    input().send_key(window().window(), XK_Up, true);
    input().send_key(window().window(), XK_Right, true);
    ASSERT_TRUE(frames_until([&] { return device().key_down(XK_Right); }));
    EXPECT_EQ(held(), (std::vector<unsigned int>{XK_Up, XK_Right}));

    input().key(XK_Up, false);
    input().send_key(window().window(), XK_Right, false);
    ASSERT_TRUE(frames_until([&] { return window().held_count() == 0; }));
    EXPECT_TRUE(device().running());
}

// Keypad 5 without NumLock is KP_Begin; the game binds it as KP_5. Keycode 84
// is keypad 5 (xdotool's keysym route would toggle NumLock on the way).
TEST_F(WindowInputTest, KeypadKeysAreHeldUnderBothSymbols) {
    constexpr unsigned int Keypad5 = 84;
    ASSERT_EQ(first_keysym(input(), Keypad5), static_cast<unsigned long>(XK_KP_Begin));
    input().key(XK_Up, true);
    input().keycode(Keypad5, true);
    ASSERT_TRUE(frames_until([&] { return window().held_count() == 3; }));
    EXPECT_EQ(held(), (std::vector<unsigned int>{XK_Up, XK_KP_Begin, XK_KP_5}));
    EXPECT_TRUE(device().key_down(0xffb5));
    input().keycode(Keypad5, false);
    ASSERT_TRUE(frames_until([&] { return window().held_count() == 1; }));
    EXPECT_FALSE(device().key_down(0xffb5));
    EXPECT_FALSE(device().key_down(XK_KP_Begin));
    // Keys off the keypad still have one symbol, whatever Shift would give.
    input().key(XK_a, true);
    ASSERT_TRUE(frames_until([&] { return window().held_count() == 2; }));
    EXPECT_EQ(held(), (std::vector<unsigned int>{XK_Up, XK_a}));
}

// The list grows by 10 when full and gives 10 back once more than 15 slots are free.
TEST_F(WindowInputTest, HeldKeyListGrowsAndShrinksInStepsOfTen) {
    const KeySym keys[] = {XK_a, XK_b, XK_c, XK_d, XK_e, XK_f, XK_g, XK_h, XK_i, XK_j, XK_k,
                           XK_l, XK_m, XK_n, XK_o, XK_p, XK_r, XK_s, XK_t, XK_u, XK_v};
    const int key_count = sizeof keys / sizeof keys[0];
    EXPECT_EQ(window().held_capacity(), 10);
    struct Step {
        int held;
        int capacity;
    };
    // Pressing: 10 fit, the 11th grows to 20, the 21st to 30.
    for (const Step& s : {Step{10, 10}, Step{11, 20}, Step{20, 20}, Step{21, 30}}) {
        while (window().held_count() < s.held) {
            input().key(keys[window().held_count()], true);
            int expected = window().held_count() + 1;
            ASSERT_TRUE(frames_until([&] { return window().held_count() == expected; }));
        }
        EXPECT_EQ(window().held_capacity(), s.capacity) << "holding " << s.held;
    }
    for (int i = 0; i < key_count; ++i) EXPECT_EQ(window().held_keys()[i], keys[i]);
    // Releasing: 30 slots stay down to 15 keys, 14 keys shrink it to 20, 4 to 10.
    int released = 0;
    for (const Step& s : {Step{15, 30}, Step{14, 20}, Step{5, 20}, Step{4, 10}, Step{0, 10}}) {
        while (window().held_count() > s.held) {
            input().key(keys[released++], false);
            int expected = window().held_count() - 1;
            ASSERT_TRUE(frames_until([&] { return window().held_count() == expected; }));
        }
        EXPECT_EQ(window().held_capacity(), s.capacity) << "holding " << s.held;
    }
}

// Every way the user closes the window.
struct CloseCase {
    const char* name;
    std::function<void(XInput&, unsigned long window)> act;
};

void PrintTo(const CloseCase& c, std::ostream* os) { *os << c.name; }

class WindowCloseTest : public WindowInputTest, public ::testing::WithParamInterface<CloseCase> {};

TEST_P(WindowCloseTest, ClosesTheWindow) {
    GetParam().act(input(), window().window());
    ASSERT_TRUE(frames_until([&] { return !device().running(); }));
    EXPECT_TRUE(window().closed());
    // Closed stays closed, and frames go on without swapping.
    EXPECT_EQ(device().update(), Tesk::Ok);
    EXPECT_FALSE(device().running());
}

const CloseCase CloseCases[] = {
    {"CloseButton", [](XInput& in, unsigned long w) { in.send_delete(w); }},
};

INSTANTIATE_TEST_SUITE_P(Ways, WindowCloseTest, ::testing::ValuesIn(CloseCases),
                         [](const ::testing::TestParamInfo<CloseCase>& info) { return std::string(info.param.name); });

TEST_F(WindowInputTest, OtherKeysAndMessagesLeaveItOpen) {
    input().key(XK_w, true);
    input().key(XK_1, true);
    input().send_protocol_message(window().window(), XInternAtom(input().display(), "WM_TAKE_FOCUS", False));
    ASSERT_TRUE(frames_until([&] { return device().key_down(XK_1); }));
    for (int i = 0; i < 10; ++i) device().update();
    EXPECT_TRUE(device().running());
}

// Which keys end the game is the game's business: q and Escape are held and
// pressed like any other key, and the window stays open.
TEST_F(WindowInputTest, QAndEscapeAreKeysLikeAnyOtherAndLeaveItOpen) {
    for (unsigned long keysym : {XK_q, XK_Escape}) {
        input().key(keysym, true);
        ASSERT_TRUE(frames_until([&] { return device().key_down(static_cast<int>(keysym)); })) << keysym;
        input().key(keysym, false);
        ASSERT_TRUE(frames_until([&] { return !device().key_down(static_cast<int>(keysym)); })) << keysym;
        EXPECT_TRUE(device().running()) << keysym;
    }
}

// The hook sees every event first; one it takes never reaches the key state.
TEST_F(WindowInputTest, TheHookCanSwallowEvents) {
    struct Seen {
        int presses = 0;
        int releases = 0;
    } seen;
    window().set_event_callback(
        [](Tesk::X11Window*, void* data, _XEvent* event, int* handled) {
            Seen* s = static_cast<Seen*>(data);
            XEvent* e = reinterpret_cast<XEvent*>(event);
            if (e->type == KeyPress) {
                ++s->presses;
                *handled = 1;
            }
            if (e->type == KeyRelease) ++s->releases;
        },
        &seen);
    input().key(XK_w, true);
    ASSERT_TRUE(frames_until([&] { return seen.presses == 1; }));
    EXPECT_EQ(window().held_count(), 0);
    EXPECT_FALSE(device().key_pressed(XK_w));
    input().key(XK_w, false);
    ASSERT_TRUE(frames_until([&] { return seen.releases == 1; }));
    EXPECT_TRUE(device().running());
}

// A key pressed and let go between two frames: the frame after shows it as
// pressed though it is no longer held, and the next frame has forgotten it.
TEST_F(WindowInputTest, AKeyTappedBetweenTwoFramesIsSeenAsPressedOnce) {
    struct Case {
        const char* name;
        bool synthetic; // XSendEvent rather than XTEST
    };
    for (const Case& c : {Case{"XTEST", false}, Case{"sent", true}}) {
        if (c.synthetic) {
            input().send_key(window().window(), XK_F2, true);
            input().send_key(window().window(), XK_F2, false);
        } else {
            input().key(XK_F2, true);
            input().key(XK_F2, false);
        }
        EXPECT_EQ(frames_pressed(XK_F2, 300), 1) << c.name;
        EXPECT_FALSE(device().key_down(XK_F2)) << c.name;
    }
}

// The server repeats a held key; the repeats are no new presses.
TEST_F(WindowInputTest, AHeldKeyIsPressedOnceWhateverTheAutoRepeat) {
    XKeyboardControl control;
    control.auto_repeat_mode = AutoRepeatModeOn;
    XChangeKeyboardControl(input().display(), KBAutoRepeatMode, &control);
    XkbSetAutoRepeatRate(input().display(), XkbUseCoreKbd, 100, 20);
    XSync(input().display(), False);
    input().key(XK_Right, true);
    const int pressed_frames = frames_pressed(XK_Right, 600);
    EXPECT_TRUE(device().key_down(XK_Right));
    input().key(XK_Right, false);
    ASSERT_TRUE(frames_until([&] { return !device().key_down(XK_Right); }));
    EXPECT_EQ(pressed_frames, 1);
}

// The close message counts even when a hook takes every event.
TEST_F(WindowInputTest, CloseMessageWinsOverTheHook) {
    window().set_event_callback([](Tesk::X11Window*, void*, _XEvent*, int* handled) { *handled = 1; }, nullptr);
    input().send_delete(window().window());
    ASSERT_TRUE(frames_until([&] { return !device().running(); }));
}

TEST_F(WindowInputTest, WaitClosedReturnsOnceClosed) {
    input().send_delete(window().window());
    window().wait_closed();
    EXPECT_TRUE(window().closed());
}

TEST_F(WindowInputTest, PointerPositionAndButtons) {
    // No window manager: the window sits at the screen's origin.
    input().motion(37, 21);
    ASSERT_TRUE(frames_until([&] { return device().mouse_x() == 37 && device().mouse_y() == 21; }));
    EXPECT_EQ(device().mouse_buttons(), 0);

    input().button(2, true);
    ASSERT_TRUE(frames_until([&] { return device().mouse_buttons() == Tesk::MouseMiddle; }));
    input().button(1, true);
    ASSERT_TRUE(frames_until([&] { return device().mouse_buttons() == (Tesk::MouseLeft | Tesk::MouseMiddle); }));
    input().button(2, false);
    ASSERT_TRUE(frames_until([&] { return device().mouse_buttons() == Tesk::MouseLeft; }));

    // Motion reports the held buttons from the event's state.
    input().motion(120, 90);
    ASSERT_TRUE(frames_until([&] { return device().mouse_x() == 120; }));
    EXPECT_EQ(device().mouse_y(), 90);
    EXPECT_EQ(device().mouse_buttons(), Tesk::MouseLeft);

    input().button(1, false);
    input().button(3, true);
    ASSERT_TRUE(frames_until([&] { return device().mouse_buttons() == Tesk::MouseRight; }));
    int x = -1, y = -1, buttons = -1;
    device().get_mouse(&x, &y, &buttons);
    EXPECT_EQ(x, 120);
    EXPECT_EQ(y, 90);
    EXPECT_EQ(buttons, Tesk::MouseRight);
    input().button(3, false);
    ASSERT_TRUE(frames_until([&] { return device().mouse_buttons() == 0; }));
}

TEST(WindowDisplay, OpensTheDisplayOnce) {
    std::string why;
    auto server = XServer::start_xvfb("320x240x24", nullptr, &why);
    ASSERT_NE(server, nullptr) << why;
    server->use();
    Tesk::X11Window window;
    ASSERT_EQ(window.open_display(), Tesk::Ok);
    _XDisplay* first = window.display();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(window.open_display(), Tesk::Ok);
    EXPECT_EQ(window.display(), first);
    window.close_display();
    EXPECT_EQ(window.display(), nullptr);
}

} // namespace
