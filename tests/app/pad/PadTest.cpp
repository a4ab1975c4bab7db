// Game controllers through real SDL: its virtual pad plugged into the game's
// Gamepads, read as the frame loop reads them; the stick and trigger
// shaping; and the player's mapping file.

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <optional>
#include <string>

#include <gtest/gtest.h>

#include "VirtualPad.h"
#include "app/input/Gamepads.h"
#include "app/input/MappingFile.h"
#include "app/input/PadShaping.h"
#include "tests/app/support/OnlyInput.h"

using pad_test::VirtualPad;

namespace {

void set_environment(const char* name, const std::string& value) {
#ifdef _WIN32
    _putenv_s(name, value.c_str());
#else
    setenv(name, value.c_str(), 1);
#endif
}

// What a file written to errors says.
std::string contents(std::FILE* file) {
    std::string text;
    std::rewind(file);
    int c;
    while ((c = std::fgetc(file)) != EOF) text.push_back(static_cast<char>(c));
    return text;
}

// A started Gamepads with no mapping file of the player's, and SDL's
// joystick part held for the virtual pads.
class PadTest : public ::testing::Test {
protected:
    void SetUp() override {
        set_environment("XDG_CONFIG_HOME", "/nonexistent-frimble-config");
        set_environment("APPDATA", "C:\\nonexistent-frimble-config");
        ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_JOYSTICK), 0) << SDL_GetError();
    }
    void TearDown() override {
        pads.reset();
        SDL_QuitSubSystem(SDL_INIT_JOYSTICK);
    }

    void start() {
        pads.reset(new Gamepads);
        ASSERT_TRUE(pads->start()) << SDL_GetError();
    }
    DriveInput read() {
        DriveInput in;
        pads->read(in);
        return in;
    }

    std::unique_ptr<Gamepads> pads;
};

// The same with one virtual pad plugged in after the start, and read once.
class OnePadTest : public PadTest {
protected:
    void SetUp() override {
        PadTest::SetUp();
        if (HasFatalFailure()) return;
        start();
        if (HasFatalFailure()) return;
        pad.emplace();
        ASSERT_TRUE(pad->ok()) << SDL_GetError();
        read();
    }
    void TearDown() override {
        pad.reset();
        PadTest::TearDown();
    }

    std::optional<VirtualPad> pad;
};

bool at_rest(const DriveInput& in) {
    for (float d : in.drive)
        if (d != 0) return false;
    for (int a = 0; a < ActionCount; a++)
        if (in.down[a] || in.pressed[a]) return false;
    return true;
}

} // namespace

TEST(PadShaping, TheStickSteersPastARadialDeadZone) {
    struct Case {
        int16_t x, y;
        float expected;
    };
    const Case cases[] = {
        {0, 0, 0},
        {4000, 0, 0},                       // inside 0.15
        {3000, 3000, 0},                    // 0.13 off centre, diagonally
        {32767, 0, 1},                      // full right
        {-32768, 0, -1},                    // full left, one step further
        {16384, 0, (0.5f - 0.15f) / 0.85f}, // half way: past the edge, rescaled
        {-16384, 0, -(0.5f - 0.15f) / 0.85f},
        {5000, 5000, 0.707107f * (0.215792f - 0.15f) / 0.85f}, // radial: outside on the diagonal
        {0, 32767, 0},                                         // straight up steers nothing
        {23170, 23170, 0.707107f},                             // full travel on the diagonal
    };
    for (const Case& c : cases) EXPECT_NEAR(stick_x(c.x, c.y), c.expected, 1e-3f) << c.x << ", " << c.y;
}

TEST(PadShaping, TriggersCountFromATenthOfTheirTravel) {
    struct Case {
        int16_t raw;
        float expected;
    };
    const Case cases[] = {
        {0, 0}, {3276, 0}, {3277 + 3277, 0.111f}, {16384, (0.5f - 0.1f) / 0.9f}, {32767, 1},
    };
    for (const Case& c : cases) EXPECT_NEAR(trigger_travel(c.raw), c.expected, 1e-3f) << c.raw;
}

TEST_F(PadTest, NoPadGivesAnInputAtRest) {
    start();
    EXPECT_TRUE(at_rest(read()));
    EXPECT_EQ(pads->count(), 0);
}

// Each button in SDL's standard names and what it does.
TEST_F(OnePadTest, EachButtonDrivesOrActsAsTheLayoutSays) {
    ASSERT_EQ(pads->count(), 1);
    struct Case {
        SDL_GameControllerButton button;
        int drive;  // DriveControl, or -1
        int action; // InputAction, or -1
    };
    const Case cases[] = {
        {SDL_CONTROLLER_BUTTON_A, DriveForward, -1},
        {SDL_CONTROLLER_BUTTON_DPAD_UP, DriveForward, -1},
        {SDL_CONTROLLER_BUTTON_DPAD_DOWN, DriveReverse, -1},
        {SDL_CONTROLLER_BUTTON_DPAD_LEFT, DriveLeft, -1},
        {SDL_CONTROLLER_BUTTON_DPAD_RIGHT, DriveRight, -1},
        {SDL_CONTROLLER_BUTTON_B, DrivePush, -1},
        {SDL_CONTROLLER_BUTTON_X, DriveCentre, -1},
        {SDL_CONTROLLER_BUTTON_Y, -1, ActionCameraNext},
        {SDL_CONTROLLER_BUTTON_START, -1, ActionBegin},
        {SDL_CONTROLLER_BUTTON_BACK, -1, ActionHelp},
        {SDL_CONTROLLER_BUTTON_LEFTSHOULDER, -1, ActionRestart},
        {SDL_CONTROLLER_BUTTON_RIGHTSHOULDER, -1, ActionGhost},
        {SDL_CONTROLLER_BUTTON_GUIDE, -1, -1},
    };
    for (const Case& c : cases) {
        pad->button(c.button, true);
        app_test::expect_only(read(), c.drive, c.action, "button " + std::to_string(c.button));
        pad->button(c.button, false);
        EXPECT_TRUE(at_rest(read())) << "button " << c.button;
    }
}

TEST_F(OnePadTest, StickAndTriggersDriveInProportion) {
    pad->axis(SDL_CONTROLLER_AXIS_LEFTX, -16384);
    pad->trigger(SDL_CONTROLLER_AXIS_TRIGGERRIGHT, 0.55f);
    DriveInput in = read();
    EXPECT_NEAR(in.drive[DriveLeft], (0.5f - 0.15f) / 0.85f, 1e-3f);
    EXPECT_EQ(in.drive[DriveRight], 0);
    EXPECT_NEAR(in.drive[DriveForward], 0.5f, 1e-3f);
    EXPECT_EQ(in.drive[DriveReverse], 0);
    EXPECT_NEAR(in.steering(), (0.5f - 0.15f) / 0.85f, 1e-3f);
    pad->axis(SDL_CONTROLLER_AXIS_LEFTX, 32767);
    pad->trigger(SDL_CONTROLLER_AXIS_TRIGGERRIGHT, 0);
    pad->trigger(SDL_CONTROLLER_AXIS_TRIGGERLEFT, 1);
    in = read();
    EXPECT_EQ(in.drive[DriveRight], 1);
    EXPECT_EQ(in.drive[DriveForward], 0);
    EXPECT_EQ(in.drive[DriveReverse], 1);
    EXPECT_EQ(pads->driver(), pad->instance_id());
}

// Start held over several frames is one press; pressed and let go before
// the game looked, it is still one.
TEST_F(OnePadTest, StartIsOnePressWhetherHeldOrTappedBetweenFrames) {
    pad->button(SDL_CONTROLLER_BUTTON_START, true);
    int presses = 0;
    for (int frame = 0; frame < 5; frame++) presses += read().pressed[ActionBegin];
    EXPECT_EQ(presses, 1);
    pad->button(SDL_CONTROLLER_BUTTON_START, false);
    EXPECT_FALSE(read().down[ActionBegin]);

    pad->tap(SDL_CONTROLLER_BUTTON_START);
    DriveInput in = read();
    EXPECT_TRUE(in.pressed[ActionBegin]);
    EXPECT_TRUE(in.down[ActionBegin]);
    EXPECT_FALSE(read().pressed[ActionBegin]);
    // A tapped driving button drives for one frame.
    pad->tap(SDL_CONTROLLER_BUTTON_A);
    EXPECT_EQ(read().drive[DriveForward], 1);
    EXPECT_EQ(read().drive[DriveForward], 0);
}

// Start that skipped the intro, still held when play begins, is no press.
TEST_F(OnePadTest, ArmingTakesWhatIsHeldAsNoPress) {
    pad->button(SDL_CONTROLLER_BUTTON_START, true);
    EXPECT_TRUE(read().pressed[ActionBegin]); // the intro's last frame
    pads->arm();
    DriveInput in = read();
    EXPECT_TRUE(in.down[ActionBegin]);
    EXPECT_FALSE(in.pressed[ActionBegin]);
}

TEST_F(OnePadTest, UnpluggingTheDrivingPadLeavesNothingHeldAndSaysSo) {
    pad->trigger(SDL_CONTROLLER_AXIS_TRIGGERRIGHT, 1);
    pad->button(SDL_CONTROLLER_BUTTON_DPAD_LEFT, true);
    ASSERT_EQ(read().drive[DriveForward], 1);
    const SDL_JoystickID first = pad->instance_id();
    pad->unplug();
    DriveInput in = read();
    EXPECT_TRUE(in.driver_lost);
    EXPECT_TRUE(at_rest(in));
    EXPECT_EQ(pads->count(), 0);
    EXPECT_EQ(pads->driver(), -1);
    EXPECT_FALSE(read().driver_lost);

    // Plugged in again: a new instance id, and a button held from the start drives at once.
    pad->plug();
    ASSERT_TRUE(pad->ok()) << SDL_GetError();
    EXPECT_NE(pad->instance_id(), first);
    pad->button(SDL_CONTROLLER_BUTTON_A, true);
    in = read();
    EXPECT_EQ(pads->count(), 1);
    EXPECT_EQ(in.drive[DriveForward], 1);
    EXPECT_EQ(pads->driver(), pad->instance_id());
}

TEST_F(PadTest, TwoPadsDriveTogetherAndOnlyTheDriversUnplugCounts) {
    start();
    VirtualPad first, second;
    ASSERT_TRUE(first.ok() && second.ok()) << SDL_GetError();
    read();
    ASSERT_EQ(pads->count(), 2);
    first.axis(SDL_CONTROLLER_AXIS_LEFTX, -32768);
    second.button(SDL_CONTROLLER_BUTTON_A, true);
    DriveInput in = read();
    EXPECT_EQ(in.drive[DriveLeft], 1);
    EXPECT_EQ(in.drive[DriveForward], 1);
    // The second is the last that drove; the first leaving is no loss.
    first.axis(SDL_CONTROLLER_AXIS_LEFTX, 0);
    read();
    EXPECT_EQ(pads->driver(), second.instance_id());
    first.unplug();
    in = read();
    EXPECT_FALSE(in.driver_lost);
    EXPECT_EQ(in.drive[DriveForward], 1);
    second.unplug();
    EXPECT_TRUE(read().driver_lost);
}

TEST_F(PadTest, RumbleGoesToTheDrivingPadWhereItCan) {
    start();
    VirtualPad quiet;
    VirtualPad buzzing(true);
    ASSERT_TRUE(quiet.ok() && buzzing.ok()) << SDL_GetError();
    read();
    pads->rumble(1, 100); // nobody drives yet
    buzzing.button(SDL_CONTROLLER_BUTTON_A, true);
    read();
    pads->rumble(0.5f, 100);
    EXPECT_EQ(buzzing.rumbles(), 1);
    EXPECT_EQ(buzzing.last_rumble(), 32767);
    buzzing.button(SDL_CONTROLLER_BUTTON_A, false);
    quiet.button(SDL_CONTROLLER_BUTTON_A, true);
    read();
    pads->rumble(1, 100); // no rumble in the quiet one; nothing breaks
    EXPECT_EQ(buzzing.rumbles(), 1);
}

// The player's file loads before any pad opens: a pad present at start is
// opened with the file's mapping, here one that swaps A and B. A line SDL
// cannot parse is named by file and line, and the lines after it load.
TEST_F(PadTest, TheMappingFileLoadsBeforeThePadsAndReportsABadLine) {
    VirtualPad pad;
    ASSERT_TRUE(pad.ok()) << SDL_GetError();
    char guid[64];
    SDL_JoystickGetGUIDString(pad.guid(), guid, sizeof guid);
    // Mapping files carry GUIDs without the name's CRC (bytes 2 and 3), and
    // SDL matches them so.
    for (int i = 4; i < 8; i++) guid[i] = '0';
    const std::string folder = ::testing::TempDir() + "frimble-pad-config";
#ifdef _WIN32
    const std::string sub = folder + "\\frimble";
    std::system(("mkdir \"" + sub + "\" 2>nul").c_str());
    set_environment("APPDATA", folder);
    const std::string path = sub + "\\gamecontrollerdb.txt";
#else
    const std::string sub = folder + "/frimble";
    ASSERT_EQ(std::system(("mkdir -p '" + sub + "'").c_str()), 0);
    set_environment("XDG_CONFIG_HOME", folder);
    const std::string path = sub + "/gamecontrollerdb.txt";
#endif
    ASSERT_EQ(mapping_file_path(), path);
    {
        std::ofstream file(path, std::ios::binary);
        file << "# the player's own pads\n"
             << "not a mapping at all\n"
             << "\n"
             << "03000000000000000000000000000000,Other system,a:b0,platform:Nowhere,\r\n"
             << guid
             << ",Swapped,a:b1,b:b0,x:b2,y:b3,back:b4,guide:b5,start:b6,leftstick:b7,rightstick:b8,"
                "leftshoulder:b9,rightshoulder:b10,dpup:b11,dpdown:b12,dpleft:b13,dpright:b14,leftx:a0,"
                "lefty:a1,rightx:a2,righty:a3,lefttrigger:a4,righttrigger:a5,platform:"
             << SDL_GetPlatform() << ",\n";
    }
    std::FILE* errors = std::tmpfile();
    ASSERT_NE(errors, nullptr);
    pads.reset(new Gamepads);
    ASSERT_TRUE(pads->start(errors));
    const std::string said = contents(errors);
    EXPECT_EQ(said.substr(0, path.size() + 33), path + ":2: not a game controller mapping") << said;
    EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 1) << said;
    std::fclose(errors);

    read();
    ASSERT_EQ(pads->count(), 1);
    pad.button(SDL_CONTROLLER_BUTTON_A, true); // joystick button 0: B under the file's mapping
    EXPECT_EQ(read().drive[DrivePush], 1);
    std::remove(path.c_str());
}

// Launchers such as Steam hand their mappings over in SDL_GAMECONTROLLERCONFIG.
TEST_F(PadTest, MappingsFromTheEnvironmentCount) {
    // SDL reads the variable when its joystick part starts: start it afresh.
    SDL_QuitSubSystem(SDL_INIT_JOYSTICK);
    const std::string guid = "ff000000" + std::string("6672696d626c652074007601"); // the test pad's, without CRC
    set_environment("SDL_GAMECONTROLLERCONFIG", guid + ",From the launcher,a:b3,y:b0,");
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_JOYSTICK), 0) << SDL_GetError();
    set_environment("SDL_GAMECONTROLLERCONFIG", "");
    VirtualPad pad;
    ASSERT_TRUE(pad.ok()) << SDL_GetError();
    char seen[64];
    SDL_JoystickGetGUIDString(pad.guid(), seen, sizeof seen);
    ASSERT_EQ(std::string(seen).substr(8), guid.substr(8)) << "the test pad's GUID changed";
    start();
    read();
    ASSERT_EQ(pads->count(), 1);
    pad.button(SDL_CONTROLLER_BUTTON_A, true); // joystick button 0: Y for the launcher
    DriveInput in = read();
    EXPECT_TRUE(in.pressed[ActionCameraNext]);
    EXPECT_EQ(in.drive[DriveForward], 0);
}

TEST(MappingFile, CountsWhatItLoadedSkippedAndRefused) {
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER), 0) << SDL_GetError();
    const std::string path = ::testing::TempDir() + "frimble-mappings.txt";
    {
        std::ofstream file(path, std::ios::binary);
        file << "03000000de2800000112000001000000,Pad one,a:b0,b:b1,platform:" << SDL_GetPlatform() << ",\n"
             << "03000000de2800000112000002000000,Pad two,a:b0,b:b1,\n"
             << "garbage\n"
             << "03000000de2800000112000003000000,Pad three,a:b0,platform:Elsewhere,\n"
             << "  # indented comment\n"
             << "03000000de2800000112000005000000,Name and no mapping\n"
             << "03000000de2800000112000004000000,Last line without an end,a:b0";
    }
    std::FILE* errors = std::tmpfile();
    MappingLoad load = load_mapping_file(path, errors);
    EXPECT_TRUE(load.found);
    EXPECT_EQ(load.added, 3);
    EXPECT_EQ(load.skipped, 1);
    EXPECT_EQ(load.malformed, 2);
    const std::string said = contents(errors);
    EXPECT_NE(said.find(path + ":3: "), std::string::npos) << said;
    EXPECT_NE(said.find(path + ":6: "), std::string::npos) << said;
    std::fclose(errors);
    EXPECT_FALSE(load_mapping_file(path + ".missing", stderr).found);
    std::remove(path.c_str());
    SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
}
