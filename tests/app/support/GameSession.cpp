// Runs the real game's stages on a scripted device with a frame clock and records every play frame.

#include "GameSession.h"

#include <stdlib.h>
#include <unistd.h>

#include <ode/ode.h>

#include <cstdlib>

#include <gtest/gtest.h>

#include "support/XServer.h"
#include "app/ClockTime.h"
#include "app/GameScene.h"
#include "app/Hud.h"
#include "app/Intro.h"
#include "app/PlayGame.h"
#include "app/RunGame.h"
#include "sim/DynamicsPlayer.h"
#include "sim/DynamicsWorld.h"
#include "sim/Present.h"

namespace app_test {

namespace {

constexpr int64_t MicrosPerFrame = 1000000 / FramesPerSecond;

// The stages are plain functions without a context argument, so they reach the current run through
// these pointers. run_script sets them before the game starts and clears them at its end, which
// allows one run at a time.
const Script* s_script = nullptr;
ScriptedDevice* s_device = nullptr;
GameRun* s_run = nullptr;
// Not reset between runs: a later run goes on from where the last one stopped, so only differences
// in time mean anything.
ClockTime s_now{1000, 0};

ClockTime test_clock() { return s_now; }

class Recorder : public PlayObserver {
public:
    ScriptedDevice* device = nullptr;

    void play_frame(const PlayState& play, const HudState& hud, const HudFrame& frame) override {
        if (!s_script->record) return;
        FrameRecord r;
        r.frame = device->frame();
        r.play = play;
        r.help = hud.help;
        r.status = hud.status_text;
        for (int i = 0; i < frame.count; i++) r.lines.push_back(frame.lines[i].text);
        DynamicsWorld* world = DynamicsWorld::instance();
        r.camera_mode = world->camera()->mode;
        r.camera_sub_mode = world->camera()->sub_mode;
        r.presents_collected = presents_collected;
        // The world may have no player yet; the controls then read as 0.
        r.steering = world->player() ? *world->player()->steering_value() : 0;
        r.throttle = world->player() ? *world->player()->throttle_value() : 0;
        s_run->frames.push_back(r);
    }
};
Recorder s_recorder;

bool setup_stage(Tesk::Device3D& device, const LaunchOptions& options, GameScene& scene) {
    if (!setup_scene(device, options, scene)) {
        // A script can look at the half-built scene here before the failure is passed on.
        if (s_script->after_failed_setup) s_script->after_failed_setup(scene);
        return false;
    }
    if (s_script->after_setup) s_script->after_setup(scene);
    return true;
}

bool intro_stage(Tesk::Device3D& device, GameScene& scene) {
    if (s_script->intro == IntroMode::Skip) {
        // run_intro is not called on this path, so the intro is released here.
        release_intro(scene.intro);
        return true;
    }
    return run_intro(device, scene.font, scene.intro, s_script->pace);
}

void play_stage(Tesk::Device3D& device, const LaunchOptions& options, GameScene& scene) {
    // The cast holds because run_script gives the game a ScriptedDevice. The frame number marks
    // where play begins after the earlier stages.
    s_run->play_start = static_cast<ScriptedDevice&>(device).frame();
    PlayTiming timing;
    timing.clock = test_clock;
    timing.frame_seconds = s_script->pace;
    timing.observer = &s_recorder;
    play_game(device, options, scene.font, timing);
}

const GameStages TestStages = {setup_stage, intro_stage, play_stage};

} // namespace

// Null except while run_script is running.
ScriptedDevice* running_device() { return s_device; }

// Matches the whole line, whereas line() matches a beginning and returns an empty string if there
// is none.
bool FrameRecord::shows(const std::string& text) const {
    for (const std::string& l : lines)
        if (l == text) return true;
    return false;
}

std::string FrameRecord::line(const std::string& prefix) const {
    for (const std::string& l : lines)
        if (l.rfind(prefix, 0) == 0) return l;
    return std::string();
}

// A missing frame fails the test without stopping it, and the caller gets an empty record. That
// record is static because a reference to it is returned.
const FrameRecord& GameRun::at(int frame) const {
    for (const FrameRecord& r : frames)
        if (r.frame == frame) return r;
    ADD_FAILURE() << "no play frame " << frame;
    static FrameRecord none{};
    return none;
}

GameRun run_script(const Script& script) {
    GameRun run;
    const std::string folder = script.folder.empty() ? std::string(FRIMBLE_BUILD_DIR) : script.folder;
    // The working directory and the environment variable set below belong to the whole process and
    // stay changed after the run.
    if (chdir(folder.c_str()) != 0) {
        ADD_FAILURE() << "cannot enter " << folder;
        return run;
    }
    std::string data_home = script.data_home;
    if (data_home.empty()) {
        std::string pattern = testing::TempDir() + "frimble-data-XXXXXX";
        // mkdtemp writes the name it chose over the X's in place, so pattern is the real path
        // afterwards.
        if (!mkdtemp(&pattern[0])) {
            ADD_FAILURE() << "cannot make a data folder from " << pattern;
            return run;
        }
        data_home = pattern;
    }
    setenv("XDG_DATA_HOME", data_home.c_str(), 1);
    s_script = &script;
    s_run = &run;
    auto* device = new ScriptedDevice(script.frames);
    for (const KeyScript& k : script.keys) device->hold(k.key, k.first, k.last);
    for (const KeyTap& t : script.taps) device->tap(t.key, t.frame);
    device->pass_real_keys(script.real_keys);
    device->on_frame([device, &script](int frame) {
        // Time moves by one fixed step a frame, whatever the real speed, and before the script's
        // own hook runs, so the hook sees the new time.
        s_now = clock_sum(s_now, ClockTime{0, MicrosPerFrame});
        if (script.on_frame) script.on_frame(*device, frame);
    });
    s_recorder.device = device;
    s_device = device;
    LaunchOptions options;
    options.sound_driver = SoundNone;
    options.detail = script.detail;
    options.width = static_cast<uint32_t>(script.width);
    options.height = static_cast<uint32_t>(script.height);
    int frames_before = 0;
    // The count goes into a local variable, so it can be read after run_game without touching the
    // device again.
    device->report_frames(&frames_before);
    run.result = run_game(options, device, TestStages);
    run.frames_run = frames_before;
    // Only a folder made here is deleted; one named by the script is kept, so that a later run can
    // find its files.
    if (script.data_home.empty()) std::system(("rm -rf '" + data_home + "'").c_str());
    s_script = nullptr;
    s_run = nullptr;
    s_device = nullptr;
    return run;
}

// Needs a running world with a player, and a Present as object 0, since the cast is not checked.
// The present is put 8 units along x from the car, and its velocities are cleared so that it does
// not carry on with its earlier motion.
void put_present_ahead_of_the_car() {
    DynamicsWorld* world = DynamicsWorld::instance();
    auto* present = static_cast<Present*>(world->object(0));
    const float* car = world->player()->position();
    dBodySetPosition(present->body(), car[0] + 8, 1.5, car[2]);
    dBodySetLinearVel(present->body(), 0, 0, 0);
    dBodySetAngularVel(present->body(), 0, 0, 0);
}

bool game_display(std::string* why) {
    static tesk_test::SharedDisplay display;
    // The display is acquired once; later calls repeat the first answer and leave why as it was.
    static bool ok = display.acquire(why);
    return ok;
}

} // namespace app_test
