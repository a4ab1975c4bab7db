// Tests of the run sequence on a recording device: the order of its calls, its failures and its teardown.

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "app/ErrorText.h"
#include "app/GameScene.h"
#include "app/RunGame.h"
#include "mirel/core/Error.h"
#include "tesk/Device.h"
#include "tests/tesk/support/NullDevice.h"

namespace {

// Records every call the run sequence makes, and fails where it is told to.
class RecordingDevice : public NullDevice {
public:
    // The log is held by reference, so it must outlive the device: the destructor still writes to
    // it.
    RecordingDevice(std::vector<std::string>& log, Tesk::Status modeStatus, Tesk::Status openStatus, int frames)
        : m_log(log), m_modeStatus(modeStatus), m_openStatus(openStatus), m_frames(frames) {}
    // Makes deletion visible in the log. The tests expect "destroy" as the last entry, which shows
    // that the run sequence deletes the device it is given, on failure paths too.
    ~RecordingDevice() override { m_log.push_back("destroy"); }

    Tesk::Status mode(int width, int height, bool fullscreen, int depth) override {
        m_log.push_back("mode " + std::to_string(width) + "x" + std::to_string(height) + "x" + std::to_string(depth) +
                        (fullscreen ? " fs" : ""));
        // Clears any earlier stencil request, so the number that open logs can only come from a
        // request made after this call. "open stencil 8" therefore checks the order as well as the
        // value.
        m_stencilBits = 0;
        return m_modeStatus;
    }
    Tesk::Status open() override {
        // title() may be null, and appending a null pointer to a std::string is undefined, hence
        // the empty string in its place.
        m_log.push_back("open stencil " + std::to_string(m_stencilBits) + " title " + (title() ? title() : ""));
        Tesk::Status status = m_openStatus;
        // The first open gives the constructor's status and later ones give m_laterOpenStatus.
        // With VideoModeChangeFailed and then Ok, the first attempt fails and the retry succeeds.
        m_openStatus = m_laterOpenStatus;
        if (status == Tesk::Ok) m_opened = true;
        return status;
    }
    Tesk::Status desktop_fullscreen_mode(int width, int height, int depth) override {
        m_log.push_back("desktop " + std::to_string(width) + "x" + std::to_string(height) + "x" +
                        std::to_string(depth));
        // As in mode, the request is dropped, so the fallback path must ask for its stencil bits
        // again before open to log 8.
        m_stencilBits = 0;
        m_desktop = true;
        return m_desktopStatus;
    }
    // False until an open has succeeded. After that it is true if the desktop mode was asked for,
    // or if the test plays a platform that fell back by itself.
    bool fullscreen_now() override { return m_opened && (m_desktop || m_fullscreenNow); }

    // What the opens after the first one give, and the fallback's own status.
    Tesk::Status m_laterOpenStatus = Tesk::Ok;
    Tesk::Status m_desktopStatus = Tesk::Ok;
    // A platform that carries on at the desktop's size by itself: open
    // leaves fullscreen() false and the window full screen.
    bool m_fullscreenNow = false;
    void close() override { m_log.push_back("close"); }
    // Counts down one per call: with 2 frames it gives true, true, false, so the play loop logs
    // two updates. With 0 the loop body never runs.
    bool running() override { return m_frames-- > 0; }
    Tesk::Status update() override {
        m_log.push_back("update");
        return Tesk::Ok;
    }

private:
    std::vector<std::string>& m_log;
    Tesk::Status m_modeStatus;
    Tesk::Status m_openStatus;
    int m_frames;
    bool m_desktop = false;
};

using Log = std::vector<std::string>;

// Stages that record their calls and do what the test says.
struct StagePlan {
    bool setup_ok = true;
    bool intro_ok = true;
    const char* play_error = nullptr;
};
// The stages are plain functions with no context argument, so their log and plan reach them
// through these two globals. Both must be set before each run_game call.
Log* s_log = nullptr;
StagePlan s_plan;

bool record_setup(Tesk::Device3D&, const LaunchOptions&, GameScene&) {
    s_log->push_back("setup");
    return s_plan.setup_ok;
}
bool record_intro(Tesk::Device3D&, GameScene&) {
    s_log->push_back("intro");
    return s_plan.intro_ok;
}
void record_play(Tesk::Device3D& device, const LaunchOptions&, GameScene&) {
    s_log->push_back("play");
    while (device.running()) device.update();
    // Thrown after the loop, so the frames' updates are already in the log when the error leaves
    // the stage.
    if (s_plan.play_error) throw mirel::BaseError(s_plan.play_error);
}
const GameStages RecordingStages = {record_setup, record_intro, record_play};

struct RunResult {
    int result;
    Log log;
    std::string error;
};

RunResult run(const LaunchOptions& options, Tesk::Status modeStatus, Tesk::Status openStatus, int frames,
              StagePlan plan = StagePlan()) {
    RunResult r;
    s_log = &r.log;
    s_plan = plan;
    // The error text accumulates over the whole process, so its length is noted before the run and
    // only what lies past it is kept. If 40 characters were there already, r.error starts at index
    // 40.
    int before = error_text.position();
    // The device is handed over here and is gone when run_game returns. No pointer to it is kept,
    // and the results are read from the log.
    r.result = run_game(options, new RecordingDevice(r.log, modeStatus, openStatus, frames), RecordingStages);
    r.error = last_error().substr(static_cast<size_t>(before));
    return r;
}

} // namespace

TEST(RunGame, NormalRunOpensSetsUpPlaysAndTearsDownInOrder) {
    LaunchOptions options;
    options.width = 800;
    options.height = 600;
    RunResult r = run(options, Tesk::Ok, Tesk::Ok, 2);
    EXPECT_EQ(r.result, 0);
    // Two frames give exactly two updates, and close comes before destroy.
    EXPECT_EQ(r.log, (Log{"mode 800x600x32", "open stencil 8 title frimble by brask", "setup", "intro", "play",
                          "update", "update", "close", "destroy"}));
    EXPECT_EQ(r.error, "");
}

TEST(RunGame, StencilOnlyAtFullDetail) {
    // The other tests leave the detail at its default and see 8 stencil bits; at these two levels
    // open must still see 0. The depth of 16 also shows that the option reaches mode unchanged.
    for (DetailLevel detail : {DetailLow, DetailMedium}) {
        LaunchOptions options;
        options.detail = detail;
        options.fullscreen = true;
        options.depth = 16;
        RunResult r = run(options, Tesk::Ok, Tesk::Ok, 0);
        EXPECT_EQ(r.log, (Log{"mode 640x480x16 fs", "open stencil 0 title frimble by brask", "setup", "intro", "play",
                              "close", "destroy"}));
    }
}

TEST(RunGame, DeviceFailuresAreReportedWithTheEngineMessage) {
    struct Case {
        Tesk::Status modeStatus, openStatus;
        Log log;
        const char* error;
    };
    // None of these logs has a "close": a device that never opened is only destroyed. The status
    // 99 matches no known error and must still give a readable message.
    const Case cases[] = {
        {Tesk::WindowTooLarge,
         Tesk::Ok,
         {"mode 640x480x32", "destroy"},
         "Couldn't set up rendering device: The display window will not fit on the screen"},
        {Tesk::Ok,
         Tesk::NoDisplay,
         {"mode 640x480x32", "open stencil 8 title frimble by brask", "destroy"},
         "Couldn't set up rendering device: Unable to access the display"},
        {Tesk::Ok,
         99,
         {"mode 640x480x32", "open stencil 8 title frimble by brask", "destroy"},
         "Couldn't set up rendering device: A mysterious error occurred"},
    };
    for (const Case& c : cases) {
        RunResult r = run(LaunchOptions(), c.modeStatus, c.openStatus, 5);
        EXPECT_EQ(r.result, -1);
        EXPECT_EQ(r.log, c.log);
        EXPECT_EQ(r.error, c.error);
    }
}

// The set-up has printed its own report: the error text stays empty.
TEST(RunGame, AFailedSetUpClosesTheDeviceAndSkipsIntroAndPlay) {
    StagePlan plan;
    plan.setup_ok = false;
    // The 5 frames would show up as updates if play were entered by mistake.
    RunResult r = run(LaunchOptions(), Tesk::Ok, Tesk::Ok, 5, plan);
    EXPECT_EQ(r.result, -1);
    EXPECT_EQ(r.log, (Log{"mode 640x480x32", "open stencil 8 title frimble by brask", "setup", "close", "destroy"}));
    EXPECT_EQ(r.error, "");
}

TEST(RunGame, ClosingTheWindowDuringTheIntroSkipsPlay) {
    StagePlan plan;
    plan.intro_ok = false;
    RunResult r = run(LaunchOptions(), Tesk::Ok, Tesk::Ok, 5, plan);
    // Leaving during the intro counts as a normal end, so the result is 0, unlike the -1 of a
    // failed set-up.
    EXPECT_EQ(r.result, 0);
    EXPECT_EQ(r.log,
              (Log{"mode 640x480x32", "open stencil 8 title frimble by brask", "setup", "intro", "close", "destroy"}));
}

// Such an error goes on to the entry, but the device is closed first: a
// full-screen game must not leave the screen in its video mode.
TEST(RunGame, AnErrorEscapingThePlayPhaseStillTearsDown) {
    Log log;
    // run() is not used here: the exception would pass through it and its RunResult would be lost
    // with the log. This log lives outside the try block and can be checked afterwards.
    s_log = &log;
    s_plan = StagePlan();
    s_plan.play_error = "Out of data";
    try {
        run_game(LaunchOptions(), new RecordingDevice(log, Tesk::Ok, Tesk::Ok, 1), RecordingStages);
        // Reached only if run_game swallows the error and returns normally.
        ADD_FAILURE() << "the error did not reach the caller";
    } catch (const mirel::BaseError& error) {
        EXPECT_STREQ(error.message(), "Out of data");
    }
    EXPECT_EQ(log, (Log{"mode 640x480x32", "open stencil 8 title frimble by brask", "setup", "intro", "play", "update",
                        "close", "destroy"}));
}

namespace {

struct FallbackCase {
    const char* name;
    // open is the status of the first open call, whichever path leads to it. When mode itself
    // fails, that is the open after the desktop call, and later_open is never used.
    Tesk::Status mode, open, later_open, desktop;
    bool fullscreen_now; // the device fell back inside open by itself
    Log log;
    int result;
    const char* error;
    const char* said; // on standard error
};

} // namespace

// Full screen that the display cannot give by a mode change goes on at the
// desktop's size, with one line that says so; everything else fails as before.
TEST(RunGame, FullScreenFallsBackToTheDesktopSizeWhereTheModeCannotChange) {
    // The cases run with 0 frames, so no "update" stands between play and close.
    const Log played = {"setup", "intro", "play", "close", "destroy"};
    // Takes its log by value, so each case gets its own copy with the shared ending appended.
    auto with_play = [&](Log log) {
        log.insert(log.end(), played.begin(), played.end());
        return log;
    };
    const std::string open8 = "open stencil 8 title frimble by brask";
    // A failed switch inside open needs a "close" before the desktop attempt, while a failed mode
    // goes straight to it. A failed fallback says nothing on standard error and reports the status
    // of its own last step, for example NoDisplay rather than the first VideoModeChangeFailed.
    const FallbackCase cases[] = {
        {"no video-mode extension", Tesk::VideoModeChangeFailed, Tesk::Ok, Tesk::Ok, Tesk::Ok, false,
         with_play({"mode 640x480x32 fs", "desktop 640x480x32", open8}), 0, "",
         "Couldn't change the video mode: playing full screen at the desktop's size instead\n"},
        {"no mode large enough", Tesk::NoVideoMode, Tesk::Ok, Tesk::Ok, Tesk::Ok, false,
         with_play({"mode 640x480x32 fs", "desktop 640x480x32", open8}), 0, "",
         "Couldn't find a suitable video mode: playing full screen at the desktop's size instead\n"},
        {"the switch fails at open", Tesk::Ok, Tesk::VideoModeChangeFailed, Tesk::Ok, Tesk::Ok, false,
         with_play({"mode 640x480x32 fs", open8, "close", "desktop 640x480x32", open8}), 0, "",
         "Couldn't change the video mode: playing full screen at the desktop's size instead\n"},
        {"the platform falls back by itself", Tesk::Ok, Tesk::Ok, Tesk::Ok, Tesk::Ok, true,
         with_play({"mode 640x480x32 fs", open8}), 0, "",
         "Couldn't change the video mode: playing full screen at the desktop's size instead\n"},
        {"the mode changes", Tesk::Ok, Tesk::Ok, Tesk::Ok, Tesk::Ok, false, with_play({"mode 640x480x32 fs", open8}), 0,
         "", ""},
        {"the fallback cannot open the display",
         Tesk::VideoModeChangeFailed,
         Tesk::Ok,
         Tesk::Ok,
         Tesk::NoDisplay,
         false,
         {"mode 640x480x32 fs", "desktop 640x480x32", "destroy"},
         -1,
         "Couldn't set up rendering device: Unable to access the display",
         ""},
        {"the fallback's open fails",
         Tesk::VideoModeChangeFailed,
         Tesk::NoPixelFormat,
         Tesk::Ok,
         Tesk::Ok,
         false,
         {"mode 640x480x32 fs", "desktop 640x480x32", open8, "destroy"},
         -1,
         "Couldn't set up rendering device: Couldn't find a suitable output pixel format",
         ""},
        {"the switch fails at open twice over",
         Tesk::Ok,
         Tesk::VideoModeChangeFailed,
         Tesk::VideoModeChangeFailed,
         Tesk::Ok,
         false,
         {"mode 640x480x32 fs", open8, "close", "desktop 640x480x32", open8, "destroy"},
         -1,
         "Couldn't set up rendering device: Couldn't change the video mode",
         ""},
        {"other failures stay failures",
         Tesk::OutOfRange,
         Tesk::Ok,
         Tesk::Ok,
         Tesk::Ok,
         false,
         {"mode 640x480x32 fs", "destroy"},
         -1,
         "Couldn't set up rendering device: A numeric argument was out of range",
         ""},
    };
    for (const FallbackCase& c : cases) {
        SCOPED_TRACE(c.name);
        LaunchOptions options;
        options.fullscreen = true;
        RunResult r;
        s_log = &r.log;
        s_plan = StagePlan();
        int before = error_text.position();
        // Built by hand rather than through run(), because the three fallback fields must be set
        // before the sequence starts. The pointer must not be used after run_game, which destroys
        // the device.
        auto* device = new RecordingDevice(r.log, c.mode, c.open, 0);
        device->m_laterOpenStatus = c.later_open;
        device->m_desktopStatus = c.desktop;
        device->m_fullscreenNow = c.fullscreen_now;
        testing::internal::CaptureStderr();
        r.result = run_game(options, device, RecordingStages);
        // Ends the capture before any check runs, so that it holds the run's output alone.
        std::string said = testing::internal::GetCapturedStderr();
        r.error = last_error().substr(static_cast<size_t>(before));
        EXPECT_EQ(r.result, c.result);
        EXPECT_EQ(r.log, c.log);
        EXPECT_EQ(r.error, c.error);
        EXPECT_EQ(said, c.said);
    }
}

// A window that cannot be made is not a full-screen question.
TEST(RunGame, AWindowedRunDoesNotFallBack) {
    // These are the two mode failures that lead to the desktop fallback in full screen. Here the
    // log must hold no "desktop" entry and standard error must stay empty.
    for (Tesk::Status status : {Tesk::VideoModeChangeFailed, Tesk::NoVideoMode}) {
        testing::internal::CaptureStderr();
        RunResult r = run(LaunchOptions(), status, Tesk::Ok, 0);
        EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
        EXPECT_EQ(r.result, -1);
        EXPECT_EQ(r.log, (Log{"mode 640x480x32", "destroy"}));
    }
}
