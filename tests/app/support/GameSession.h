#pragma once

// One run of the real game (set-up, intro, play phase, teardown) on a
// scripted device, with a clock that advances 1/60 s per frame, unpaced, and
// a record of every play frame.

#include <functional>
#include <string>
#include <vector>

#include "ScriptedDevice.h"
#include "app/LaunchOptions.h"
#include "app/PlayState.h"

struct GameScene;

namespace app_test {

enum class IntroMode { Skip, Run };

struct KeyScript {
    GameKey key;
    int first;
    int last;
};

// A key pressed and let go again just before the given frame.
struct KeyTap {
    GameKey key;
    int frame;
};

struct Script {
    int frames = 60;
    std::vector<KeyScript> keys;
    std::vector<KeyTap> taps;
    IntroMode intro = IntroMode::Skip;
    DetailLevel detail = DetailFull;
    bool real_keys = false; // the real window's keys count too
    bool record = true;     // keep a FrameRecord of every play frame
    double pace = 0;        // seconds per frame of the intro and the play phase; 0 unpaced
    int width = 640;
    int height = 480;
    // Called on every frame before it is shown (see ScriptedDevice::on_frame).
    std::function<void(ScriptedDevice&, int)> on_frame;
    // Called once the scene is set up, before the intro.
    std::function<void(GameScene&)> after_setup;
    // Called when the set-up has failed, before the teardown.
    std::function<void(GameScene&)> after_failed_setup;
    // The folder the run starts in, with its data.zip; the build directory when empty.
    std::string folder;
    // The user's data folder (XDG_DATA_HOME) for the run; when empty, a fresh
    // empty one removed afterwards, so that no records or ghost of another
    // run or of the user's own show up.
    std::string data_home;
};

// What one play frame left behind, after its HUD was laid out.
struct FrameRecord {
    int frame; // the device's frame number
    PlayState play;
    bool help;
    std::string status;
    std::vector<std::string> lines; // the HUD's strings in drawing order
    int camera_mode;
    int camera_sub_mode;
    int presents_collected;
    float steering;
    float throttle;

    bool shows(const std::string& text) const;
    // The HUD string that starts with prefix, or an empty one.
    std::string line(const std::string& prefix) const;
};

struct GameRun {
    int result = -99;
    int play_start = -1; // the frame the play phase began on
    int frames_run = 0;
    std::vector<FrameRecord> frames;

    // The record of the given device frame; fails the test when there is none.
    const FrameRecord& at(int frame) const;
};

// Frames of play per second of the test clock.
constexpr int FramesPerSecond = 60;

// The device of the script that is running, or null.
ScriptedDevice* running_device();

// Runs the script in its folder, by default the build directory, where data.zip is.
GameRun run_script(const Script& script);

// Sets present 0 down on the floor 8 units ahead of the car (towards +x),
// at rest: the car reaches it by driving straight on.
void put_present_ahead_of_the_car();

// A display for the game: the shared one or a server of the test's own.
// Returns false with the reason when none can be had.
bool game_display(std::string* why);

} // namespace app_test
