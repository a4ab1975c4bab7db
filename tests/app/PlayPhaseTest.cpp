// The real play phase driven frame by frame through a scripted device: the
// timer, collecting, the win, the restart rules, help, cameras and gravity.

#include <GL/gl.h>

#include <cstdlib>
#include <memory>

#include <gtest/gtest.h>

#include "tesk/x11/GLXPlatform.h"

#include <X11/Xlib.h>
#undef Status
#include "support/FakeInput.h"
#include "support/GameSession.h"
#include "support/NewCounter.h"
#include "app/PlayState.h"
#include "sim/Present.h"
#include "sim/DynamicsPlayer.h"
#include "sim/DynamicsWorld.h"
#include "tesk/RenderStates.h"

using namespace app_test;

namespace {

class PlayPhase : public ::testing::Test {
protected:
    void SetUp() override {
        std::string why;
        if (!game_display(&why)) GTEST_SKIP() << why;
    }
};

} // namespace

TEST_F(PlayPhase, SpaceStartsTheTimerOnceForAPressOfSeveralFrames) {
    Script s;
    s.frames = 80;
    s.keys = {{KeySpace, 10, 15}, {KeySpace, 40, 40}};
    GameRun run = run_script(s);
    ASSERT_EQ(run.result, 0);
    ASSERT_EQ(run.play_start, 1); // after the set-up's black frame
    EXPECT_TRUE(run.at(9).play.paused);
    EXPECT_TRUE(run.at(9).shows("time: "));
    EXPECT_TRUE(run.at(9).shows("[hit space to begin]"));
    for (int f = 10; f < 40; f++) EXPECT_FALSE(run.at(f).play.paused) << "frame " << f;
    // The clock runs 1/60 s per frame from the press on.
    EXPECT_EQ(run.at(10).line("time:"), "time: 0.00");
    EXPECT_EQ(run.at(39).line("time:"), "time: 0.48");
    EXPECT_TRUE(run.at(40).play.paused);
    EXPECT_EQ(run.at(9).status, "find the presents and collect them all..");
}

// The Space that skipped the intro is still down when play starts: it does
// not start the timer; the next press does.
TEST_F(PlayPhase, TheSpaceThatSkipsTheIntroDoesNotStartPlay) {
    Script s;
    s.intro = IntroMode::Run;
    s.frames = 60;
    s.keys = {{KeySpace, 0, 20}, {KeySpace, 30, 33}};
    GameRun run = run_script(s);
    ASSERT_EQ(run.result, 0);
    ASSERT_EQ(run.play_start, 2); // the intro ended after its first frame
    for (int f = 2; f < 30; f++) EXPECT_TRUE(run.at(f).play.paused) << "frame " << f;
    EXPECT_FALSE(run.at(30).play.paused);
    EXPECT_FALSE(run.at(59).play.paused);
}

TEST_F(PlayPhase, DrivingIntoAPresentCollectsIt) {
    Script s;
    s.frames = 200;
    s.keys = {{KeySpace, 3, 4}, {KeyUp, 40, 199}};
    // Once the car has settled, one present is set down on the floor ahead of
    // it (the car drives towards +x).
    s.on_frame = [](ScriptedDevice&, int frame) {
        if (frame == 35) put_present_ahead_of_the_car();
    };
    GameRun run = run_script(s);
    ASSERT_EQ(run.result, 0);
    EXPECT_EQ(run.at(39).presents_collected, 0);
    EXPECT_EQ(run.at(39).line("presents:"), "presents: 0/16");
    const FrameRecord& last = run.frames.back();
    EXPECT_GE(last.presents_collected, 1);
    EXPECT_EQ(last.line("presents:"), "presents: " + std::to_string(last.presents_collected) + "/16");
    EXPECT_FALSE(last.play.won);
}

// The last present is counted in by the test; the banner, the win count and
// the stopped timer are the game's.
TEST_F(PlayPhase, AWinShowsTheBannerFor94FramesAndCountsAWin) {
    Script s;
    s.frames = 260;
    s.keys = {{KeySpace, 3, 4}, {KeyF5, 230, 230}};
    s.on_frame = [](ScriptedDevice&, int frame) {
        if (frame == 60) presents_collected = presents_total;
    };
    GameRun run = run_script(s);
    ASSERT_EQ(run.result, 0);
    EXPECT_FALSE(run.at(60).play.won);
    const FrameRecord& win = run.at(61);
    EXPECT_TRUE(win.play.won);
    EXPECT_EQ(win.play.wins, 1);
    EXPECT_EQ(win.line("time:"), "time: 0.97"); // frames 3 to 61 at 60 a second
    int banner = 0;
    for (const FrameRecord& r : run.frames) {
        if (r.shows("WINNER!!1!")) banner++;
        if (r.frame >= 61 && r.frame < 230) {
            EXPECT_TRUE(r.shows("F5 to restart")) << r.frame;
            EXPECT_EQ(r.line("time:"), "time: 0.97") << r.frame;
            EXPECT_EQ(r.line("wins:"), "wins: 1") << r.frame;
        }
    }
    EXPECT_EQ(banner, 94);
    EXPECT_TRUE(run.at(61).shows("WINNER!!1!"));
    EXPECT_TRUE(run.at(154).shows("WINNER!!1!"));
    EXPECT_FALSE(run.at(155).shows("WINNER!!1!"));

    const FrameRecord& restarted = run.at(230);
    EXPECT_EQ(restarted.status, "collect them all.. again");
    EXPECT_FALSE(restarted.play.won);
    EXPECT_TRUE(restarted.play.paused);
    EXPECT_EQ(restarted.presents_collected, 0);
    EXPECT_EQ(restarted.line("wins:"), "wins: 1");
    EXPECT_FALSE(restarted.shows("F5 to restart"));
}

// F5 is a held key with a 2-second guard: early presses do nothing, a long
// hold restarts once, and restarts without a win go round the tilt messages.
TEST_F(PlayPhase, RestartGuardAndTheTiltMessagesInOrder) {
    Script s;
    s.frames = 560;
    s.keys = {{KeyF5, 30, 60}, {KeyF5, 130, 250}, {KeyF5, 380, 380}, {KeyF5, 510, 510}};
    s.after_setup = [](GameScene&) { tilt_index = 0; };
    GameRun run = run_script(s);
    ASSERT_EQ(run.result, 0);
    for (int f = 30; f <= 60; f++) EXPECT_EQ(run.at(f).status, "find the presents and collect them all..") << f;
    EXPECT_EQ(run.at(130).status, "Having trouble? restarting.");
    // Held on: the guard keeps it from restarting again within 2 seconds.
    for (int f = 131; f <= 250; f++) EXPECT_NE(run.at(f).status, "wetware issue detected. restarting.") << f;
    EXPECT_EQ(run.at(380).status, "wetware issue detected. restarting.");
    EXPECT_EQ(run.at(510).status, "RESET TILT!! TILT. (restarting)");
    EXPECT_TRUE(run.at(510).play.paused);
    EXPECT_EQ(run.at(510).play.final_time, NoFinalTime);
}

TEST_F(PlayPhase, F1ShowsTheHelpPageAndPausesUntilSpace) {
    Script s;
    s.frames = 80;
    s.keys = {{KeySpace, 5, 6}, {KeyF1, 20, 22}, {KeySpace, 50, 51}};
    GameRun run = run_script(s);
    ASSERT_EQ(run.result, 0);
    EXPECT_FALSE(run.at(19).play.paused);
    EXPECT_FALSE(run.at(19).help);
    for (int f = 20; f < 50; f++) {
        EXPECT_TRUE(run.at(f).play.paused) << f;
        EXPECT_TRUE(run.at(f).help) << f;
        EXPECT_TRUE(run.at(f).shows("HELP")) << f;
        EXPECT_TRUE(run.at(f).shows("F5 - reset/start again.")) << f;
    }
    EXPECT_FALSE(run.at(50).help);
    EXPECT_FALSE(run.at(50).play.paused);
    EXPECT_FALSE(run.at(50).shows("HELP"));
}

TEST_F(PlayPhase, CameraKeysStepTheirSubModesOncePerPress) {
    Script s;
    s.frames = 130;
    s.keys = {{KeyF3, 10, 12}, {KeyF3, 20, 20}, {KeyF3, 30, 30}, {KeyF3, 40, 40}, {KeyF3, 50, 50},
              {KeyF2, 60, 60}, {KeyF2, 70, 70}, {KeyF2, 80, 80}, {KeyF4, 90, 95}, {KeyF4, 100, 100}};
    GameRun run = run_script(s);
    ASSERT_EQ(run.result, 0);
    struct Expect {
        int frame, mode, sub_mode;
        const char* status;
    };
    const Expect expected[] = {
        {5, CameraNear, 0, "find the presents and collect them all.."},
        {10, CameraFar, 0, "far view"},
        {15, CameraFar, 0, "far view"}, // held: one step only
        {20, CameraFar, 1, "far view"},
        {30, CameraFar, 2, "far view"},
        {40, CameraFar, 3, "far view"},
        {50, CameraFar, 0, "far view"}, // 4, wrapped by the next motion step
        {60, CameraNear, 0, "near view"},
        {70, CameraNear, 1, "near view"},
        {80, CameraNear, 0, "near view"},
        {90, CameraChase, 0, "chase view"},
        {100, CameraChase, 0, "chase view"},
    };
    for (const Expect& e : expected) {
        const FrameRecord& r = run.at(e.frame);
        EXPECT_EQ(r.camera_mode, e.mode) << "frame " << e.frame;
        EXPECT_EQ(r.camera_sub_mode, e.sub_mode) << "frame " << e.frame;
        EXPECT_EQ(r.status, e.status) << "frame " << e.frame;
    }
}

TEST_F(PlayPhase, F8AndF9FlipGravityAndARestartKeepsIt) {
    Script s;
    s.frames = 300;
    float gravity_after_f8[3] = {0, 0, 0}, gravity_after_restart[3] = {0, 0, 0}, gravity_after_f9[3] = {0, 0, 0};
    float car_y_before = 0, car_y_up = 0;
    s.keys = {{KeyF8, 10, 10}, {KeyF5, 140, 140}, {KeyF9, 200, 200}};
    s.on_frame = [&](ScriptedDevice&, int frame) {
        DynamicsWorld* world = DynamicsWorld::instance();
        if (frame == 10) car_y_before = world->player()->position()[1];
        if (frame == 11) world->gravity(gravity_after_f8);
        if (frame == 120) car_y_up = world->player()->position()[1];
        if (frame == 141) world->gravity(gravity_after_restart);
        if (frame == 201) world->gravity(gravity_after_f9);
    };
    GameRun run = run_script(s);
    ASSERT_EQ(run.result, 0);
    EXPECT_FLOAT_EQ(gravity_after_f8[1], 9.8f);
    EXPECT_FLOAT_EQ(gravity_after_restart[1], 9.8f);
    EXPECT_FLOAT_EQ(gravity_after_f9[1], -9.8f);
    EXPECT_GT(car_y_up, car_y_before + 20) << "the car falls towards the ceiling";
}

// X calls keypad 5 KP_Begin whatever the NumLock state; the window reports it
// under the digit's name as well, so the real key centres the steering.
TEST_F(PlayPhase, TheRealKeypad5KeyCentresTheSteering) {
    Script s;
    s.frames = 90;
    s.pace = 1.0 / 60; // real key events take a moment to arrive
    s.real_keys = true;
    s.keys = {{KeySpace, 3, 4}, {KeyLeft, 5, 89}};
    std::unique_ptr<tesk_test::XInput> input;
    s.on_frame = [&](ScriptedDevice& device, int frame) {
        if (frame == 3) {
            input.reset(new tesk_test::XInput(std::getenv("DISPLAY")));
            input->focus(GLTesk::GLXPlatform::of(device.inner()).window().window());
        }
        if (frame == 30) input->keycode(84, true); // the keypad 5 key; the keysym would toggle NumLock
        if (frame == 50) input->keycode(84, false);
    };
    GameRun run = run_script(s);
    ASSERT_EQ(run.result, 0);
    EXPECT_GT(run.at(29).steering, 0.1f);
    // Left stays held: only the keypad key can bring the steering to 0.
    int centred = 0;
    for (int f = 31; f <= 60; f++) centred += run.at(f).steering == 0;
    EXPECT_GT(centred, 10);
    EXPECT_GT(run.at(89).steering, 0.1f);
}

// Once play runs, a frame allocates nothing: not the keys, the steps and
// touches, the passes, the HUD's formatting nor the camera. ODE's hash space
// and the OpenGL driver allocate on their own and are not counted.
TEST_F(PlayPhase, AFrameAllocatesNothingOnceRunning) {
    Script s;
    s.frames = 300;
    s.record = false;
    s.keys = {{KeySpace, 3, 4},  {KeyUp, 100, 200},    {KeyLeft, 150, 170},    {KeyF3, 180, 180},
              {KeyF1, 220, 220}, {KeySpace, 240, 241}, {KeyControl, 250, 260}, {KeyF4, 270, 270}};
    long news = -1;
    s.on_frame = [&](ScriptedDevice&, int frame) {
        if (frame == 90) start_counting_news();
        if (frame == 290) news = stop_counting_news();
    };
    GameRun run = run_script(s);
    ASSERT_EQ(run.result, 0);
    EXPECT_EQ(news, 0);
}

// Resizing the window and toggling full screen during play cost no
// allocation of the game's own either: the viewport and the projection's
// aspect are numbers that follow the window.
TEST_F(PlayPhase, ResizesAndFullScreenTogglesAllocateNothing) {
    Script s;
    s.frames = 300;
    s.record = false;
    s.keys = {{KeySpace, 3, 4}, {KeyUp, 100, 250}};
    long news = -1;
    Display* other = nullptr;
    int widths_seen = 0, last_width = 0;
    float aspect_after_resize = 0;
    s.on_frame = [&](ScriptedDevice& device, int frame) {
        Window window = GLTesk::GLXPlatform::of(device.inner()).window().window();
        if (frame == 90) {
            other = XOpenDisplay(std::getenv("DISPLAY"));
            start_counting_news();
        }
        if (other && (frame == 110 || frame == 150 || frame == 190)) {
            XResizeWindow(other, window, static_cast<unsigned>(500 + frame), 400);
            XSync(other, False);
        }
        // The frame after a resize draws at the window's new shape.
        if (frame == 215) aspect_after_resize = DynamicsWorld::instance()->camera()->aspect;
        if (frame == 220 || frame == 250) device.toggle_fullscreen();
        if (frame > 90 && device.view_width() != last_width) {
            last_width = device.view_width();
            widths_seen++;
        }
        if (frame == 290) news = stop_counting_news();
    };
    GameRun run = run_script(s);
    if (other) XCloseDisplay(other);
    ASSERT_EQ(run.result, 0);
    EXPECT_EQ(news, 0);
    EXPECT_GE(widths_seen, 4) << "the window did not change size";
    EXPECT_FLOAT_EQ(aspect_after_resize, 690.0f / 400.0f);
}

// The text drawing starts from what every pass leaves behind: depth test on
// with LESS and depth writes on; lighting, colour material, blending and the
// stencil test off.
TEST_F(PlayPhase, EveryPassLeavesTheStateTheTextStartsFrom) {
    Script s;
    s.frames = 12;
    int checked = 0;
    s.on_frame = [&](ScriptedDevice& device, int frame) {
        if (frame != 10) return;
        for (int detail : {DetailFull, DetailMedium, DetailLow, DetailFull}) {
            SCOPED_TRACE(detail);
            // Start each pass from the opposite of what it must leave. Only
            // the full pass turns depth writes off, and so back on.
            device.depth_test_state()->enable(false);
            device.depth_test_state()->set_function(Tesk::CompareGreater);
            if (detail == DetailFull) device.depth_test_state()->set_write(false);
            DynamicsWorld::instance()->render(detail);
            EXPECT_TRUE(device.depth_test_state()->is_enabled());
            EXPECT_EQ(device.depth_test_state()->get_function(), Tesk::CompareLess);
            EXPECT_TRUE(device.depth_test_state()->get_write());
            EXPECT_FALSE(glIsEnabled(GL_LIGHTING));
            EXPECT_FALSE(glIsEnabled(GL_LIGHT0));
            EXPECT_FALSE(glIsEnabled(GL_COLOR_MATERIAL));
            EXPECT_FALSE(device.blend_state()->is_enabled());
            EXPECT_FALSE(device.stencil_state()->is_enabled());
            GLboolean colour[4];
            glGetBooleanv(GL_COLOR_WRITEMASK, colour);
            EXPECT_TRUE(colour[0] && colour[1] && colour[2] && colour[3]);
            EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
            checked++;
        }
    };
    ASSERT_EQ(run_script(s).result, 0);
    EXPECT_EQ(checked, 4);
}
