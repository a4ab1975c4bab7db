// The real intro on a scripted device: Space skips it and stops its tune,
// it ends by itself, a closed window ends the run, and it keeps to its pace.

#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "app/GameScene.h"
#include "app/Intro.h"
#include "sound/SoundModule.h"
#include "support/GameSession.h"

using namespace app_test;

namespace {

std::vector<std::string>* s_calls = nullptr;

// Forwards to the intro's tune and logs every call with its frame.
class SpyModule : public SoundModule {
public:
    explicit SpyModule(SoundModule* inner) : m_inner(inner) {}
    ~SpyModule() override { log("delete"); }
    void play() override {
        log("play");
        m_inner->play();
    }
    void stop() override {
        log("stop");
        m_inner->stop();
    }
    void set_order(const int& order) override {
        log("order " + std::to_string(order));
        m_inner->set_order(order);
    }
    int get_order() override { return m_inner->get_order(); }
    int get_row() override { return m_inner->get_row(); }
    int get_speed() override { return m_inner->get_speed(); }
    bool is_playing() override { return m_inner->is_playing(); }
    void set_flags(const int& flags) override { m_inner->set_flags(flags); }

private:
    void log(const std::string& what) { s_calls->push_back(what + " @" + std::to_string(running_device()->frame())); }
    std::unique_ptr<SoundModule> m_inner;
};

class Intro : public ::testing::Test {
protected:
    void SetUp() override {
        std::string why;
        if (!game_display(&why)) GTEST_SKIP() << why;
        s_calls = &calls;
    }

    GameRun run(Script s) {
        s.intro = IntroMode::Run;
        s.after_setup = [](GameScene& scene) { scene.intro.music = new SpyModule(scene.intro.music); };
        return run_script(s);
    }

    std::vector<std::string> calls;
};

} // namespace

TEST_F(Intro, SpaceSkipsItAndStopsTheTuneAtOnce) {
    Script s;
    s.frames = 10;
    s.keys = {{KeySpace, 3, 4}};
    GameRun r = run(s);
    ASSERT_EQ(r.result, 0);
    EXPECT_EQ(r.play_start, 3);
    EXPECT_EQ(calls, (std::vector<std::string>{"play @1", "order 10 @1", "stop @3", "delete @3"}));
}

TEST_F(Intro, EndsByItselfWhenTheLastTextHasGone) {
    Script s;
    s.frames = IntroFrames + 10;
    s.width = 160; // a small window keeps its 1400 frames quick
    s.height = 120;
    GameRun r = run(s);
    ASSERT_EQ(r.result, 0);
    // Each of the five texts stays 256 frames before it is pulled off.
    EXPECT_GT(r.play_start, IntroTextCount * 256);
    EXPECT_LT(r.play_start, IntroFrames);
    ASSERT_EQ(calls.size(), 4u);
    EXPECT_EQ(calls[2], "stop @" + std::to_string(r.play_start));
}

TEST_F(Intro, AClosedWindowEndsTheRunWithoutPlay) {
    Script s;
    s.frames = 20;
    GameRun r = run(s);
    EXPECT_EQ(r.result, 0);
    EXPECT_EQ(r.play_start, -1);
    EXPECT_EQ(r.frames_run, 20);
    // The teardown releases the tune the intro did not get to release.
    EXPECT_EQ(calls, (std::vector<std::string>{"play @1", "order 10 @1", "stop @20", "delete @20"}));
}

// The keys that end the game end it in the intro too, a tap as well as a
// hold; a Start tapped on a pad skips it as Space does.
TEST_F(Intro, QuitKeysEndTheRunAndTapsSkipIt) {
    struct Case {
        const char* name;
        KeyTap tap;
        int play_start;
        int frames_run;
    };
    std::vector<Case> cases = {
        {"Escape", {KeyEscape, 5}, -1, 5},
        {"Space", {KeySpace, 5}, 5, 30},
    };
    if (KeyCodes[KeyQ]) cases.push_back({"q", {KeyQ, 5}, -1, 5});
    for (const Case& c : cases) {
        calls.clear();
        Script s;
        s.frames = 30;
        s.taps = {c.tap};
        GameRun r = run(s);
        EXPECT_EQ(r.result, 0) << c.name;
        EXPECT_EQ(r.play_start, c.play_start) << c.name;
        EXPECT_EQ(r.frames_run, c.frames_run) << c.name;
    }
}

// Frames count for everything, so a fast display must not run them faster.
TEST_F(Intro, IntroAndPlayKeepToSixtyFramesASecond) {
    Script s;
    s.frames = 31;
    s.pace = 1.0 / 60;
    s.keys = {{KeySpace, 10, 10}};
    auto start = std::chrono::steady_clock::now();
    GameRun r = run(s);
    double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    ASSERT_EQ(r.result, 0);
    EXPECT_EQ(r.play_start, 10);
    EXPECT_GE(seconds, 29.0 / 60);
}
