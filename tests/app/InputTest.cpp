// The input layer's key side on a device whose held and pressed keys the
// test sets, and the rules that turn partial travel into demands.

#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "app/CameraMotion.h"
#include "app/CarControl.h"
#include "app/Keys.h"
#include "app/input/GameInput.h"
#include "tests/app/support/OnlyInput.h"
#include "tests/tesk/support/NullDevice.h"

namespace {

// Keys held now and keys the last update saw go down, as a window reports them.
class KeyDevice : public NullDevice {
public:
    bool key_down(int key) override { return held.count(key) > 0; }
    // taps: the keys that went down since the last frame, held now or not.
    void frame(std::set<int> now, std::set<int> taps = {}) {
        held = now;
        m_pressed.clear();
        for (int k : taps) m_pressed.add(static_cast<uint32_t>(k));
    }
    std::set<int> held;
};

int code(GameKey key) { return KeyCodes[key]; }

} // namespace

TEST(KeyInput, EachKeyDrivesOrActsAsTheKeyTableSays) {
    struct Case {
        GameKey key;
        int drive;  // DriveControl, or -1
        int action; // InputAction, or -1
    };
    const Case cases[] = {
        {KeyUp, DriveForward, -1},
        {KeyDown, DriveReverse, -1},
        {KeyLeft, DriveLeft, -1},
        {KeyRight, DriveRight, -1},
        {KeyKeypad5, DriveCentre, -1},
        {KeyControl, DrivePush, -1},
        {KeySpace, -1, ActionBegin},
        {KeyF1, -1, ActionHelp},
        {KeyF2, -1, ActionCameraNear},
        {KeyF3, -1, ActionCameraFar},
        {KeyF4, -1, ActionCameraChase},
        {KeyF5, -1, ActionRestart},
        {KeyF8, -1, ActionGravityUp},
        {KeyF9, -1, ActionGravityDown},
        {KeyEscape, -1, ActionQuit},
        {KeyF11, -1, ActionFullscreen},
        {KeyG, -1, ActionGhost},
        {KeyA, -1, -1},
        {KeyW, -1, -1},
    };
    for (const Case& c : cases) {
        KeyDevice device;
        GameInput input(nullptr);
        device.frame({code(c.key)}, {code(c.key)});
        app_test::expect_only(input.read(device), c.drive, c.action, "key " + std::to_string(c.key));
    }
}

// q ends the game where the window has it (Linux); on Windows only Escape does.
TEST(KeyInput, QQuitsWhereThePlatformHasIt) {
    KeyDevice device;
    GameInput input(nullptr);
    device.frame({0x71, 'Q'}, {0x71, 'Q'});
    EXPECT_EQ(input.read(device).down[ActionQuit], KeyCodes[KeyQ] != 0);
#ifdef _WIN32
    EXPECT_EQ(KeyCodes[KeyQ], 0);
#else
    EXPECT_EQ(KeyCodes[KeyQ], 0x71);
#endif
}

TEST(KeyInput, AHeldKeyIsOnePressAndATapIsDownForItsFrame) {
    KeyDevice device;
    GameInput input(nullptr);
    const int space = code(KeySpace);
    int presses = 0;
    for (int f = 0; f < 4; f++) {
        if (f == 0)
            device.frame({space}, {space});
        else
            device.frame({space});
        presses += input.read(device).pressed[ActionBegin];
    }
    EXPECT_EQ(presses, 1);
    device.frame({});
    EXPECT_FALSE(input.read(device).down[ActionBegin]);
    // Down and up between two frames: down and pressed for one frame, then gone.
    device.frame({}, {space, code(KeyUp)});
    const DriveInput& in = input.read(device);
    EXPECT_TRUE(in.down[ActionBegin]);
    EXPECT_TRUE(in.pressed[ActionBegin]);
    EXPECT_EQ(in.drive[DriveForward], 1);
    device.frame({});
    EXPECT_FALSE(input.read(device).down[ActionBegin]);
}

// After arm, what is held and what the last update saw are old news.
TEST(KeyInput, ArmingTakesHeldKeysAndEarlierTapsAsNoPress) {
    KeyDevice device;
    GameInput input(nullptr);
    device.frame({code(KeySpace)}, {code(KeyF2)});
    input.arm(device);
    const DriveInput& in = input.read(device);
    EXPECT_TRUE(in.down[ActionBegin]);
    EXPECT_FALSE(in.pressed[ActionBegin]);
    EXPECT_FALSE(in.pressed[ActionCameraNear]);
    EXPECT_FALSE(in.down[ActionCameraNear]);
}

// F11, or Enter with Alt held: once a press, and only those keys.
TEST(KeyInput, FullScreenIsF11OrAltEnterOncePerPress) {
    struct Case {
        const char* name;
        std::vector<GameKey> keys;
        bool toggles;
    };
    std::vector<Case> cases = {
        {"F11", {KeyF11}, true},
        {"Alt+Enter", {KeyAltLeft, KeyReturn}, true},
        {"Enter alone", {KeyReturn}, false},
        {"Alt alone", {KeyAltLeft}, false},
        {"Control+Enter", {KeyControl, KeyReturn}, false},
        {"F11 with Alt+Enter", {KeyF11, KeyAltLeft, KeyReturn}, true},
    };
    // Linux has a keypad Enter and a right Alt of their own.
    if (code(KeyKeypadEnter)) cases.push_back({"Alt+keypad Enter", {KeyAltLeft, KeyKeypadEnter}, true});
    if (code(KeyAltRight)) cases.push_back({"right Alt+Enter", {KeyAltRight, KeyReturn}, true});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        KeyDevice device;
        GameInput input(nullptr);
        input.arm(device);
        std::set<int> held;
        for (GameKey k : c.keys) held.insert(code(k));
        int presses = 0;
        // Held for three frames, let go for one, then pressed again.
        for (int frame = 0; frame < 3; frame++) {
            device.frame(held);
            presses += input.read(device).pressed[ActionFullscreen];
        }
        device.frame({});
        presses += input.read(device).pressed[ActionFullscreen];
        device.frame(held);
        presses += input.read(device).pressed[ActionFullscreen];
        EXPECT_EQ(presses, c.toggles ? 2 : 0);
    }
}

// Alt held and Enter tapped between two frames still counts.
TEST(KeyInput, AnEnterTappedWithAltHeldIsAPress) {
    KeyDevice device;
    GameInput input(nullptr);
    input.arm(device);
    input.read(device); // the taps of the update before arming are old
    device.frame({code(KeyAltLeft)}, {code(KeyReturn)});
    EXPECT_TRUE(input.read(device).pressed[ActionFullscreen]);
    device.frame({}, {code(KeyReturn)});
    EXPECT_FALSE(input.read(device).pressed[ActionFullscreen]);
}

TEST(CarControl, PartialTravelLowersTheCeilingOfTheDemand) {
    struct Case {
        float current, travel, floor, expected;
    };
    const float step = 0.125f, bound = 0.4f;
    const Case cases[] = {
        {0.0f, 1.0f, 0, step},      // full travel: the key's step whatever the demand
        {0.5f, 1.0f, 0, step},      // (the car clamps it itself)
        {0.0f, 0.5f, 0, step},      // below the ceiling: the same step up
        {0.3f, 0.5f, 0, -0.1f},     // above the ceiling of 0.2: down to it
        {0.2f, 0.5f, 0, step},      // at it: one step past, as the key goes past its bound
        {-0.3f, 0.5f, 0, step},     // driven the other way: the step
        {0.2f, 0.0f, 0.1f, -0.1f},  // no travel above a floor: down to the floor
        {0.3f, 0.5f, 0.1f, -0.05f}, // ceiling 0.1 + 0.5 * 0.3
    };
    for (const Case& c : cases)
        EXPECT_NEAR(demand_step(c.current, c.travel, step, bound, c.floor), c.expected, 1e-6f)
            << c.current << " at " << c.travel;
}

TEST(CarControl, AHardLandingIsAFastFallStoppedInAFrame) {
    struct Case {
        float before, after;
        bool hard;
    };
    const Case cases[] = {
        {12, 0, true},    {12, -3, true},     {12, 7, false}, // still falling fast
        {8, 0, false},                                        // too slow to be hard
        {0, 0, false},    {-12, 0, false},                    // rising
        {10, 4.9f, true}, {20, 10.5f, false},
    };
    for (const Case& c : cases) EXPECT_EQ(hard_landing(c.before, c.after), c.hard) << c.before << " to " << c.after;
}

TEST(CameraNext, StepsThroughEveryViewInTurnFromAnyStart) {
    Camera camera;
    struct View {
        CameraMode mode;
        int sub_mode;
    };
    const View order[] = {{CameraNear, 0}, {CameraNear, 1}, {CameraFar, 0},  {CameraFar, 1},
                          {CameraFar, 2},  {CameraFar, 3},  {CameraChase, 0}};
    for (int start = 0; start < 7; start++) {
        camera.mode = order[start].mode;
        camera.sub_mode = order[start].sub_mode;
        for (int n = 1; n <= 7; n++) {
            next_camera(camera);
            const View& v = order[(start + n) % 7];
            EXPECT_EQ(camera.mode, v.mode) << start << " + " << n;
            EXPECT_EQ(camera.sub_mode, v.sub_mode) << start << " + " << n;
        }
    }
    camera.mode = CameraFar;
    camera.sub_mode = 0;
    EXPECT_STREQ(next_camera(camera), "far view");
}
