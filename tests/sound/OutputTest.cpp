// The sound system on real SDL output without a sound card: the "disk"
// driver writes the mix to a file, the "dummy" driver runs the callback in
// real time and throws the sound away.

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include <fcntl.h>
#include <unistd.h>

#include "mirel/core/Error.h"
#include "mirel/core/MemoryDataSource.h"
#include "sound/SoundFlags.h"
#include "sound/SoundModule.h"
#include "sound/SoundSample.h"
#include "sound/SoundSystem.h"
#include "tests/sound/TestAudio.h"
#include "tests/sound/XmFixture.h"

namespace {

using Clock = std::chrono::steady_clock;

const size_t BufferSamples = 2048; // one 1024-frame stereo buffer

class Output : public ::testing::Test {
protected:
    void TearDown() override { SoundSystem::instance()->shutdown(); }

    SoundModule* load(const XmFixture& fixture = XmFixture()) {
        std::vector<uint8_t> xm = make_xm(fixture);
        mirel::MemoryDataSource source(xm.data(), static_cast<int>(xm.size()), false);
        m_module.reset(SoundSystem::instance()->load_module(source, 4, -1));
        return m_module.get();
    }

    std::unique_ptr<SoundModule> m_module;
};

std::string init_error(void (*init)()) {
    try {
        init();
    } catch (const mirel::BaseError& e) {
        return e.message();
    }
    return "started";
}

size_t count_nonzero(const std::vector<int16_t>& s) {
    return static_cast<size_t>(std::count_if(s.begin(), s.end(), [](int16_t v) { return v != 0; }));
}

struct RowChange {
    Clock::time_point when;
    int position; // rows from the start of the song
    bool changed; // false when the row stood still for two seconds
};

// Waits for the row to change.
RowChange next_row(SoundModule* m, int rowsPerPattern) {
    const int start = m->get_order() * rowsPerPattern + m->get_row();
    const Clock::time_point limit = Clock::now() + std::chrono::seconds(2);
    for (;;) {
        const int now = m->get_order() * rowsPerPattern + m->get_row();
        if (now != start) return {Clock::now(), now, true};
        if (Clock::now() > limit) return {Clock::now(), now, false};
        sleep_seconds(0.001);
    }
}

} // namespace

struct DiskCase {
    bool play;
};

class DiskOutput : public Output, public ::testing::WithParamInterface<DiskCase> {};

TEST_P(DiskOutput, PlayingModuleIsHeardAndAStoppedOneIsNot) {
    TempFile out;
    use_disk_output(out.path());
    SoundSystem::instance()->init_sdl("disk");
    SoundModule* m = load();
    if (GetParam().play) m->play();
    sleep_seconds(0.3);
    m_module.reset();
    SoundSystem::instance()->shutdown(); // closes the file

    std::vector<int16_t> s = read_samples(out.path());
    ASSERT_GE(s.size(), 2 * BufferSamples) << "the device wrote too little to judge";
    if (GetParam().play) {
        EXPECT_GT(count_nonzero(s), s.size() / 2);
        EXPECT_GT(*std::max_element(s.begin(), s.end()), 1000);
    } else {
        EXPECT_EQ(count_nonzero(s), 0u);
    }
}

INSTANTIATE_TEST_SUITE_P(PlayOrNot, DiskOutput, ::testing::Values(DiskCase{true}, DiskCase{false}),
                         [](const auto& info) { return info.param.play ? "Played" : "NotPlayed"; });

TEST_F(Output, StopSilencesARunningDevice) {
    TempFile out;
    use_disk_output(out.path());
    SoundSystem::instance()->init_sdl("disk");
    SoundModule* m = load();
    m->play();
    sleep_seconds(0.3);
    m->stop();
    EXPECT_FALSE(m->is_playing());
    sleep_seconds(0.3);
    SoundSystem::instance()->shutdown();

    std::vector<int16_t> s = read_samples(out.path());
    auto last = std::find_if(s.rbegin(), s.rend(), [](int16_t v) { return v != 0; });
    ASSERT_NE(last, s.rend()) << "nothing was heard before the stop";
    size_t silentTail = static_cast<size_t>(last - s.rbegin());
    // 0.3 s is about 13 buffers; one buffer mixed before the stop may still
    // be on its way out.
    EXPECT_GE(silentTail, 2 * BufferSamples) << "of " << s.size() << " samples";
}

TEST_F(Output, SetOrderJumpsWhileTheDevicePlays) {
    TempFile out;
    use_disk_output(out.path());
    SoundSystem::instance()->init_sdl("disk");
    SoundModule* m = load(); // 16 rows of 0.12 s: about 1.9 s an order
    m->play();
    sleep_seconds(0.1);
    m->set_order(10);
    EXPECT_EQ(m->get_order(), 10);
    EXPECT_EQ(m->get_row(), 0);
    sleep_seconds(0.5);
    EXPECT_EQ(m->get_order(), 10);
    EXPECT_GT(m->get_row(), 0) << "the song stopped moving after the jump";
}

// The intro and the keyboard start a tune with play and then set_order. The
// device must never be handed a block of order 0 in between: here order 0 is
// loud and every other order silent, and each start leaves a gap between the
// two calls (where a device block is due about every 23 ms) that a busy game
// thread might leave too.
TEST_F(Output, PlayThenSetOrderLetsNoBlockOfTheStartThrough) {
    XmFixture f;
    f.quiet_from = 1;
    const int starts = 20;
    TempFile out;
    use_disk_output(out.path());
    SoundSystem::instance()->init_sdl("disk");
    SoundModule* m = load(f);
    for (int i = 0; i < starts; ++i) {
        m->stop();
        m->play();
        sleep_seconds(0.01);
        m->set_order(5);
        sleep_seconds(0.03);
    }
    m->stop();
    SoundSystem::instance()->shutdown();

    std::vector<int16_t> s = read_samples(out.path());
    ASSERT_GE(s.size(), 10 * BufferSamples) << "the device wrote too little to judge";
    EXPECT_EQ(count_nonzero(s), 0u);
}

// Pairs the volume asked for with the one read back. Values above 255 are stored as 255;
// 4000000000 would turn negative as a signed int, so it shows that the limit is applied to the
// unsigned value.
struct VolumeCase {
    unsigned volume;
    unsigned stored;
};

class SfxVolume : public Output, public ::testing::WithParamInterface<VolumeCase> {};

// A looped constant sample makes every frame after the first one heard equal
// to the sample value times the volume.
TEST_P(SfxVolume, ScalesWhatTheDeviceWrites) {
    const VolumeCase c = GetParam();
    const int16_t value = 12000;
    TempFile out;
    use_disk_output(out.path());
    SoundSystem* sound = SoundSystem::instance();
    sound->init_sdl("disk");
    sound->set_sfx_volume(c.volume);
    EXPECT_EQ(sound->sfx_volume(), c.stored);

    std::vector<uint8_t> wav = make_wav(constant_samples(256, value), 44100);
    mirel::MemoryDataSource source(wav.data(), static_cast<int>(wav.size()), false);
    std::unique_ptr<SoundSample> sample(sound->load_sample(source, SoundLoop, -1));
    sample->play();
    sleep_seconds(0.25);
    sound->shutdown();

    std::vector<int16_t> s = read_samples(out.path());
    auto first = std::find_if(s.begin(), s.end(), [](int16_t v) { return v != 0; });
    ASSERT_NE(first, s.end());
    ASSERT_GE(s.end() - first, static_cast<long>(BufferSamples));
    const double expected = value * (c.stored / 255.0);
    for (auto it = first; it != s.end(); ++it) ASSERT_NEAR(*it, expected, 1.0) << "at sample " << (it - s.begin());
}

INSTANTIATE_TEST_SUITE_P(Volumes, SfxVolume,
                         ::testing::Values(VolumeCase{300, 255}, VolumeCase{255, 255}, VolumeCase{128, 128},
                                           VolumeCase{4000000000u, 255}),
                         [](const auto& info) { return "Set" + std::to_string(info.param.volume); });

struct TempoCase {
    int speed;
    int tempo;
};

class DummyOutput : public Output, public ::testing::WithParamInterface<TempoCase> {};

// With no sound device the rows still advance in real time at the module's
// speed and tempo: the keyboard hops to them. Measured between two row
// changes about a second apart; wide bounds for a loaded machine.
TEST_P(DummyOutput, RowsAdvanceInRealTime) {
    XmFixture f;
    f.speed = GetParam().speed;
    f.tempo = GetParam().tempo;
    f.rows = 64;
    SoundSystem::instance()->init(SoundNone);
    EXPECT_STREQ(SoundSystem::instance()->output_driver(), "dummy");
    SoundModule* m = load(f);
    m->play();

    const RowChange a = next_row(m, f.rows);
    sleep_seconds(1.0);
    const RowChange b = next_row(m, f.rows);
    ASSERT_TRUE(a.changed && b.changed) << "the rows stood still";
    const int rows = b.position - a.position;
    const double seconds = std::chrono::duration<double>(b.when - a.when).count();
    const double rowsPerSecond = rows / seconds;
    const double expected = 1.0 / f.row_seconds();
    EXPECT_GT(rowsPerSecond, 0.7 * expected) << rows << " rows in " << seconds << " s";
    EXPECT_LT(rowsPerSecond, 1.3 * expected) << rows << " rows in " << seconds << " s";
    EXPECT_EQ(m->get_speed(), f.speed);
}

INSTANTIATE_TEST_SUITE_P(SpeedAndTempo, DummyOutput,
                         ::testing::Values(TempoCase{6, 125}, TempoCase{3, 150}, TempoCase{4, 200}),
                         [](const auto& info) {
                             return "Speed" + std::to_string(info.param.speed) + "Tempo" +
                                    std::to_string(info.param.tempo);
                         });

TEST_F(Output, PlaysFromPlayToStopThroughTheSongsEnd) {
    XmFixture f; // one order of 4 rows at 0.01 s: it ends after 40 ms
    f.orders = 1;
    f.rows = 4;
    f.speed = 1;
    f.tempo = 250;
    SoundSystem::instance()->init(SoundNone);
    SoundModule* m = load(f);

    EXPECT_FALSE(m->is_playing());
    m->play();
    EXPECT_TRUE(m->is_playing());
    sleep_seconds(0.3);
    EXPECT_TRUE(m->is_playing()) << "the song must loop, not end";
    EXPECT_TRUE(next_row(m, f.rows).changed) << "rows stopped after the song's end";
    m->stop();
    EXPECT_FALSE(m->is_playing());
}

TEST_F(Output, DriversThatCannotStartGiveTheSystemsText) {
    struct Case {
        const char* what;
        void (*init)();
        const char* text;
    } cases[] = {
        {"unknown driver value", [] { SoundSystem::instance()->init(static_cast<SoundDriver>(42)); },
         "Unable to set fmod dsound output."},
        {"driver SDL does not have", [] { SoundSystem::instance()->init_sdl("frimble-none"); },
         "Unable to set fmod dsound output."},
#ifdef __linux__
        {"Windows output on Linux", [] { SoundSystem::instance()->init(SoundDirectSound); },
         "Unable to set fmod dsound output."},
#endif
        {"driver starts, device does not open",
         [] {
             use_disk_output("/nonexistent/frimble/out.raw");
             SoundSystem::instance()->init_sdl("disk");
         },
         "Unable to initialise fmod."},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(init_error(c.init), c.text) << c.what;
        EXPECT_STREQ(SoundSystem::instance()->output_driver(), "") << c.what;
        SoundSystem::instance()->shutdown(); // after a failed init: must not crash
    }
    // And the next system starts normally.
    EXPECT_EQ(init_error([] { SoundSystem::instance()->init(SoundNone); }), "started");
}

// Standard error captured in a file for a scope.
class CapturedStderr {
public:
    CapturedStderr() {
        std::fflush(stderr);
        m_saved = dup(2);
        int file = open(m_file.path().c_str(), O_WRONLY | O_TRUNC);
        dup2(file, 2);
        close(file);
    }
    ~CapturedStderr() { restore(); }
    std::string text() {
        restore();
        std::ifstream in(m_file.path());
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }

private:
    void restore() {
        if (m_saved < 0) return;
        std::fflush(stderr);
        dup2(m_saved, 2);
        close(m_saved);
        m_saved = -1;
    }

    TempFile m_file;
    int m_saved = -1;
};

// Every real output is tried, and here none has a device behind it: the
// libraries must say nothing on the terminal (the caller reports the
// failure its own way), and standard error must work again afterwards.
TEST_F(Output, ProbingOutputsLeavesTheTerminalAlone) {
    CapturedStderr captured;
    for (SoundDriver driver : {SoundOss, SoundAlsa, SoundEsd}) {
        try {
            SoundSystem::instance()->init(driver);
        } catch (const mirel::BaseError&) {}
        SoundSystem::instance()->shutdown();
    }
    std::fputs("after\n", stderr);
    EXPECT_EQ(captured.text(), "after\n");
}

TEST_F(Output, EnvironmentDoesNotOverrideTheChosenDriver) {
    setenv("SDL_AUDIODRIVER", "frimble-none", 1);
    std::string error = init_error([] { SoundSystem::instance()->init(SoundNone); });
    unsetenv("SDL_AUDIODRIVER");
    EXPECT_EQ(error, "started");
    EXPECT_STREQ(SoundSystem::instance()->output_driver(), "dummy");
}

TEST_F(Output, InitTwiceKeepsPlaying) {
    SoundSystem* sound = SoundSystem::instance();
    sound->init(SoundNone);
    XmFixture f;
    f.speed = 2; // 0.04 s a row
    SoundModule* m = load(f);
    m->play();
    sound->init(SoundNone);
    EXPECT_STREQ(sound->output_driver(), "dummy");
    EXPECT_TRUE(next_row(m, f.rows).changed) << "rows stopped after the second init";

    // A failed second init leaves no output, and a third one recovers.
    EXPECT_EQ(init_error([] { SoundSystem::instance()->init_sdl("frimble-none"); }),
              "Unable to set fmod dsound output.");
    EXPECT_STREQ(sound->output_driver(), "");
    sound->init(SoundNone);
    EXPECT_STREQ(sound->output_driver(), "dummy");
}

TEST_F(Output, ModuleOutlivingShutdownStaysSafe) {
    SoundSystem::instance()->init(SoundNone);
    SoundModule* m = load();
    m->play();
    sleep_seconds(0.05);
    SoundSystem::instance()->shutdown();
    m->set_order(3);
    EXPECT_EQ(m->get_order(), 3);
    m->stop();
    m_module.reset();
}
