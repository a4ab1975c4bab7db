// The real play phase driven by SDL's virtual game controllers and by key
// taps shorter than a frame, through a scripted device: what a player with
// a pad, or a quick finger, sees.

#include <SDL.h>

#include <algorithm>
#include <memory>
#include <vector>

#include <gtest/gtest.h>

#include "pad/VirtualPad.h"
#include "support/GameSession.h"
#include "app/input/Gamepads.h"
#include "sim/DynamicsPlayer.h"
#include "sim/DynamicsWorld.h"

using namespace app_test;
using pad_test::VirtualPad;

namespace {

// The test holds SDL's joystick part itself, so that its pads outlive the
// game's own start and stop of the controllers.
class PadPlay : public ::testing::Test {
protected:
    void SetUp() override {
        std::string why;
        if (!game_display(&why)) GTEST_SKIP() << why;
        ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_JOYSTICK), 0) << SDL_GetError();
        m_joysticks = true;
    }
    void TearDown() override {
        first.reset();
        second.reset();
        if (m_joysticks) SDL_QuitSubSystem(SDL_INIT_JOYSTICK);
    }

    std::unique_ptr<VirtualPad> first;
    std::unique_ptr<VirtualPad> second;

private:
    bool m_joysticks = false;
};

// What a pad does before frame f is read: set in on_frame(f - 1).
constexpr int Before(int frame) { return frame - 1; }

} // namespace

// The same drive from the keys and from a pad at full travel: stick and
// d-pad, trigger and A give the car the same demands frame by frame.
TEST_F(PadPlay, APadAtFullTravelDrivesExactlyAsTheKeysDo) {
    Script keys;
    keys.frames = 90;
    keys.keys = {{KeySpace, 10, 14}, {KeyLeft, 20, 40}, {KeyUp, 30, 60}, {KeyRight, 50, 70}, {KeyDown, 65, 80}};
    GameRun by_keys = run_script(keys);
    ASSERT_EQ(by_keys.result, 0);

    Script pad = keys;
    pad.keys.clear();
    pad.on_frame = [this](ScriptedDevice&, int frame) {
        if (frame == 2) first.reset(new VirtualPad);
        if (!first) return;
        if (frame == Before(10)) first->button(SDL_CONTROLLER_BUTTON_START, true);
        if (frame == Before(15)) first->button(SDL_CONTROLLER_BUTTON_START, false);
        if (frame == Before(20)) first->axis(SDL_CONTROLLER_AXIS_LEFTX, -32768);
        if (frame == Before(41)) first->axis(SDL_CONTROLLER_AXIS_LEFTX, 0);
        if (frame == Before(30)) first->trigger(SDL_CONTROLLER_AXIS_TRIGGERRIGHT, 1);
        if (frame == Before(61)) first->trigger(SDL_CONTROLLER_AXIS_TRIGGERRIGHT, 0);
        if (frame == Before(50)) first->button(SDL_CONTROLLER_BUTTON_DPAD_RIGHT, true);
        if (frame == Before(71)) first->button(SDL_CONTROLLER_BUTTON_DPAD_RIGHT, false);
        if (frame == Before(65)) first->button(SDL_CONTROLLER_BUTTON_DPAD_DOWN, true);
        if (frame == Before(81)) first->button(SDL_CONTROLLER_BUTTON_DPAD_DOWN, false);
    };
    GameRun by_pad = run_script(pad);
    ASSERT_EQ(by_pad.result, 0);
    ASSERT_TRUE(first && first->ok()) << SDL_GetError();
    EXPECT_TRUE(by_pad.at(9).play.paused);
    for (int f = 10; f < 90; f++) {
        EXPECT_FALSE(by_pad.at(f).play.paused) << f;
        EXPECT_EQ(by_pad.at(f).steering, by_keys.at(f).steering) << f;
        EXPECT_EQ(by_pad.at(f).throttle, by_keys.at(f).throttle) << f;
    }
    EXPECT_GT(by_pad.at(40).steering, 0.2f);
    EXPECT_GT(by_pad.at(60).throttle, 0.3f);
}

// Half travel: a lower demand, but one the car acts on.
TEST_F(PadPlay, HalfTravelDrivesWithALowerDemandTheCarStillActsOn) {
    Script s;
    s.frames = 60;
    s.keys = {{KeySpace, 5, 6}};
    s.on_frame = [this](ScriptedDevice&, int frame) {
        if (frame == 2) first.reset(new VirtualPad);
        if (frame == Before(10)) first->axis(SDL_CONTROLLER_AXIS_LEFTX, 32767 * 0.575); // half past the dead zone
        if (frame == Before(10)) first->trigger(SDL_CONTROLLER_AXIS_TRIGGERRIGHT, 0.55f);
    };
    GameRun run = run_script(s);
    ASSERT_EQ(run.result, 0);
    float most_steer = 0, least_steer = 1, most_throttle = 0;
    for (int f = 30; f < 60; f++) {
        most_steer = std::max(most_steer, -run.at(f).steering);
        least_steer = std::min(least_steer, -run.at(f).steering);
        most_throttle = std::max(most_throttle, run.at(f).throttle);
    }
    // The key's demands reach 0.25 + a step and 0.4 + a step.
    EXPECT_LT(most_steer, 0.25f);
    EXPECT_GT(least_steer, 0.1f) << "the car would steer straight on";
    EXPECT_LT(most_throttle, 0.4f);
    EXPECT_GT(most_throttle, 0.15f);
}

TEST_F(PadPlay, UnpluggingTheDrivingPadPausesAndLeavesNothingHeldAndAPadPluggedInDrivesAtOnce) {
    Script s;
    s.frames = 100;
    s.keys = {{KeySpace, 5, 6}, {KeySpace, 40, 41}};
    SDL_JoystickID ids[2] = {-1, -1};
    s.on_frame = [this, &ids](ScriptedDevice&, int frame) {
        if (frame == 2) first.reset(new VirtualPad);
        if (frame == 2) ids[0] = first->instance_id();
        if (frame == Before(10)) first->trigger(SDL_CONTROLLER_AXIS_TRIGGERRIGHT, 1);
        if (frame == Before(10)) first->button(SDL_CONTROLLER_BUTTON_DPAD_LEFT, true);
        if (frame == Before(30)) first->unplug();
        if (frame == Before(70)) {
            first->plug();
            ids[1] = first->instance_id();
            first->button(SDL_CONTROLLER_BUTTON_A, true);
        }
    };
    GameRun run = run_script(s);
    ASSERT_EQ(run.result, 0);
    EXPECT_FALSE(run.at(29).play.paused);
    EXPECT_GT(run.at(29).throttle, 0.3f);
    EXPECT_TRUE(run.at(30).play.paused);
    EXPECT_FALSE(run.at(40).play.paused);
    // Resumed with the pad gone: its trigger and d-pad drive no more.
    EXPECT_EQ(run.at(69).throttle, 0);
    EXPECT_EQ(run.at(69).steering, 0);
    EXPECT_NE(ids[1], ids[0]);
    // One frame of drive: the key step less three steps of decay.
    EXPECT_NEAR(run.at(70).throttle, 0.125f - 3 * 0.01f, 1e-5f) << "the pad plugged in again drives on its first frame";
    EXPECT_FALSE(run.at(99).play.paused);
}

TEST_F(PadPlay, TwoPadsDriveAtOnceAndEachStartToggles) {
    Script s;
    s.frames = 60;
    s.on_frame = [this](ScriptedDevice&, int frame) {
        if (frame == 2) {
            first.reset(new VirtualPad);
            second.reset(new VirtualPad);
        }
        if (frame == Before(10)) first->tap(SDL_CONTROLLER_BUTTON_START);
        if (frame == Before(15)) first->axis(SDL_CONTROLLER_AXIS_LEFTX, -32768);
        if (frame == Before(15)) second->button(SDL_CONTROLLER_BUTTON_A, true);
        if (frame == Before(40)) second->tap(SDL_CONTROLLER_BUTTON_START);
    };
    GameRun run = run_script(s);
    ASSERT_EQ(run.result, 0);
    EXPECT_TRUE(run.at(9).play.paused);
    EXPECT_FALSE(run.at(10).play.paused) << "a Start tapped between two frames begins";
    EXPECT_GT(run.at(39).steering, 0.2f);
    EXPECT_GT(run.at(39).throttle, 0.3f);
    EXPECT_TRUE(run.at(40).play.paused);
}

TEST_F(PadPlay, YStepsThroughEveryViewAndBackSaysHelp) {
    Script s;
    s.frames = 40;
    s.on_frame = [this](ScriptedDevice&, int frame) {
        if (frame == 2) first.reset(new VirtualPad);
        for (int press = 0; press < 7; press++)
            if (frame == Before(10 + 2 * press)) first->tap(SDL_CONTROLLER_BUTTON_Y);
        if (frame == Before(30)) first->tap(SDL_CONTROLLER_BUTTON_BACK);
    };
    GameRun run = run_script(s);
    ASSERT_EQ(run.result, 0);
    struct View {
        int mode, sub_mode;
        const char* status;
    };
    const View views[] = {
        {CameraNear, 1, "near view"}, {CameraFar, 0, "far view"}, {CameraFar, 1, "far view"},
        {CameraFar, 2, "far view"},   {CameraFar, 3, "far view"}, {CameraChase, 0, "chase view"},
        {CameraNear, 0, "near view"},
    };
    for (int press = 0; press < 7; press++) {
        const FrameRecord& r = run.at(10 + 2 * press);
        EXPECT_EQ(r.camera_mode, views[press].mode) << press;
        EXPECT_EQ(r.camera_sub_mode, views[press].sub_mode) << press;
        EXPECT_EQ(r.status, views[press].status) << press;
    }
    EXPECT_FALSE(run.at(29).help);
    EXPECT_TRUE(run.at(30).help);
}

// Keys pressed and let go between two frames: a one-press key acts once, a
// held-key rule acts for that one frame.
TEST_F(PadPlay, KeysTappedBetweenFramesAreNotLost) {
    Script s;
    s.frames = 200;
    s.taps = {{KeySpace, 10}, {KeyF2, 20}, {KeyF2, 21}, {KeySpace, 30}, {KeyF1, 40}, {KeySpace, 50}, {KeyF5, 190}};
    GameRun run = run_script(s);
    ASSERT_EQ(run.result, 0);
    EXPECT_TRUE(run.at(9).play.paused);
    for (int f = 10; f < 30; f++) EXPECT_FALSE(run.at(f).play.paused) << f;
    EXPECT_EQ(run.at(20).status, "near view");
    EXPECT_EQ(run.at(20).camera_sub_mode, 1);
    EXPECT_EQ(run.at(21).camera_sub_mode, 0)
        << "a tap on the next frame is a press of its own: near's mode wraps round";
    EXPECT_TRUE(run.at(30).play.paused);
    EXPECT_TRUE(run.at(40).help);
    EXPECT_FALSE(run.at(50).play.paused);
    EXPECT_FALSE(run.at(50).help);
    // F5 acts for its one frame too: the attempt is over 2 s old, so it restarts.
    EXPECT_FALSE(run.at(189).play.paused);
    EXPECT_TRUE(run.at(190).play.paused);
    EXPECT_EQ(run.at(190).play.final_time, NoFinalTime);
}

TEST_F(PadPlay, CollectingAPresentBuzzesTheDrivingPad) {
    Script s;
    s.frames = 200;
    s.keys = {{KeySpace, 3, 4}};
    s.on_frame = [this](ScriptedDevice&, int frame) {
        if (frame == 2) first.reset(new VirtualPad(true));
        if (frame == 35) put_present_ahead_of_the_car();
        if (frame == Before(40)) first->button(SDL_CONTROLLER_BUTTON_A, true);
    };
    GameRun run = run_script(s);
    ASSERT_EQ(run.result, 0);
    ASSERT_GE(run.frames.back().presents_collected, 1);
    EXPECT_GE(first->rumbles(), 1);
}

// Gravity turned upwards and back: the car falls against the ceiling, then
// back to the floor, and lands hard each time. Driving about on the floor
// is no landing.
TEST_F(PadPlay, AHardLandingBuzzesThePadAndDrivingOnTheFloorDoesNot) {
    Script s;
    s.frames = 260;
    s.keys = {{KeySpace, 3, 4}, {KeyF8, 100, 101}, {KeyF9, 160, 161}};
    int on_the_floor = -1;
    s.on_frame = [this, &on_the_floor](ScriptedDevice&, int frame) {
        if (frame == 2) first.reset(new VirtualPad(true));
        // Round on the floor, by the pad.
        if (frame == Before(5)) first->button(SDL_CONTROLLER_BUTTON_A, true);
        if (frame == Before(5)) first->axis(SDL_CONTROLLER_AXIS_LEFTX, -20000);
        if (frame == Before(90)) first->button(SDL_CONTROLLER_BUTTON_A, false);
        if (frame == Before(90)) first->axis(SDL_CONTROLLER_AXIS_LEFTX, 0);
        if (frame == 99) on_the_floor = first->rumbles();
    };
    GameRun run = run_script(s);
    ASSERT_EQ(run.result, 0);
    // Presents that fell on the car before the pad drove buzz nobody.
    EXPECT_EQ(on_the_floor, run.at(99).presents_collected - run.at(4).presents_collected)
        << "one buzz for each present, none for the drive";
    const int presents_after = run.frames.back().presents_collected - run.at(99).presents_collected;
    EXPECT_GE(first->rumbles() - on_the_floor - presents_after, 2) << "the ceiling, then the floor (and a bounce)";
}

// What ends the game in play: a quit key's tap, and the interrupt or
// terminate signal SDL turns into a quit event while its events run.
TEST_F(PadPlay, AQuitKeyTapOrSdlsQuitEventEndsThePlay) {
    struct Case {
        const char* name;
        std::vector<KeyTap> taps;
        bool sdl_quit;
    };
    std::vector<Case> cases = {{"Escape", {{KeyEscape, 20}}, false}, {"SDL_QUIT", {}, true}};
    if (KeyCodes[KeyQ]) cases.push_back({"q", {{KeyQ, 20}}, false});
    for (const Case& c : cases) {
        Script s;
        s.frames = 60;
        s.taps = c.taps;
        const bool push = c.sdl_quit;
        s.on_frame = [push](ScriptedDevice&, int frame) {
            if (!push || frame != Before(20)) return;
            SDL_Event quit;
            SDL_zero(quit);
            quit.type = SDL_QUIT;
            SDL_PushEvent(&quit);
        };
        GameRun run = run_script(s);
        EXPECT_EQ(run.result, 0) << c.name;
        EXPECT_EQ(run.frames_run, 20) << c.name;
        EXPECT_EQ(run.frames.back().frame, 19) << c.name;
    }
}
