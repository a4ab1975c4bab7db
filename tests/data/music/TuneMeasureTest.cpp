// The game's two tunes measured as the player hears them: rendered through
// the sound layer's own mixer at the volume the game loads them with, then
// metered for loudness, peaks and stereo width; and the intro's shape from
// the order the intro starts it at.

#include <cmath>
#include <memory>
#include <ostream>
#include <random>
#include <vector>

#include <gtest/gtest.h>

#include "data/music/Instruments.h"
#include "data/music/Tunes.h"
#include "mirel/core/MemoryDataSource.h"
#include "sound/Mixer.h"
#include "sound/SoundModule.h"
#include "sound/SoundSystem.h"
#include "tests/data/music/Loudness.h"
#include "tests/data/music/ModuleProbe.h"

namespace {

constexpr double LoudestLufs = -16.0;
constexpr double QuietestLufs = -18.0;
constexpr double MaxTruePeakDbfs = -1.0;
constexpr double MaxCorrelation = 0.92; // a mono-like mix measured 0.97
constexpr double ChorusWithinSeconds = 15.0;
constexpr double IntroSeconds = 45.0; // the least the intro may need on a slow machine
constexpr int Rate = Mixer::SampleRate;

std::vector<int16_t> sine(double hz, double amplitude, double phase, double seconds) {
    const double pi = 3.14159265358979323846;
    std::vector<int16_t> out(2 * size_t(seconds * Rate));
    for (size_t i = 0; i < out.size() / 2; ++i) {
        const double v = amplitude * 32768.0 * std::sin(2 * pi * hz * double(i) / Rate + phase);
        out[2 * i] = out[2 * i + 1] = int16_t(std::lround(v));
    }
    return out;
}

// The bounds below are only as good as the meter: check it on signals whose
// measures are known.
TEST(Meter, ReadsKnownSignalsRight) {
    const double pi = 3.14159265358979323846;
    // BS.1770: a 997 Hz sine at -20 dBFS in both channels reads -20 LUFS.
    EXPECT_NEAR(-20.0, meter::integrated_lufs(sine(997, 0.1, 0, 5), Rate), 0.1);
    // Half scale at a quarter of the rate, sampled 45 degrees off its crests:
    // no sample is above -9 dBFS, the wave itself reaches -6.
    EXPECT_NEAR(-6.02, meter::true_peak_dbfs(sine(Rate / 4.0, 0.5, pi / 4, 0.1)), 0.1);
    EXPECT_NEAR(1.0, meter::stereo_correlation(sine(440, 0.5, 0, 0.5)), 1e-9);
    std::vector<int16_t> noise(2 * Rate);
    std::mt19937 random(5);
    std::uniform_int_distribution<int> value(-8000, 8000);
    for (int16_t& v : noise) v = int16_t(value(random));
    EXPECT_NEAR(0.0, meter::stereo_correlation(noise), 0.02);
}

struct Measured {
    double lufs;
    double truePeak;
    double correlation;
};

Measured play_through_sound_layer(const std::vector<uint8_t>& xm, int order, double seconds) {
    mirel::MemoryDataSource source(xm.data(), int(xm.size()), false);
    std::unique_ptr<SoundModule> module(SoundSystem::instance()->load_module(source, 0, -1));
    module->play();
    module->set_order(order);
    std::vector<int16_t> out(2 * size_t(seconds * Rate));
    Mixer::shared().render(out.data(), int(out.size() / 2));
    module.reset();
    SoundSystem::instance()->shutdown();
    return {meter::integrated_lufs(out, Rate), meter::true_peak_dbfs(out), meter::stereo_correlation(out)};
}

struct TuneCase {
    const char* name;
    std::vector<uint8_t> (*make)();
    int order;
    double seconds; // 0: the whole song
};

void PrintTo(const TuneCase& t, std::ostream* os) { *os << t.name; }

class TuneLevels : public ::testing::TestWithParam<TuneCase> {};

// The intro as the intro plays it; the keyboard's tune all the way round.
TEST_P(TuneLevels, LoudEnoughNeverOverAndWide) {
    const TuneCase& t = GetParam();
    const std::vector<uint8_t> xm = t.make();
    double seconds = t.seconds;
    if (seconds == 0) seconds = load_module(xm).module->get_duration_seconds();
    const Measured m = play_through_sound_layer(xm, t.order, seconds);
    EXPECT_GE(m.lufs, QuietestLufs);
    EXPECT_LE(m.lufs, LoudestLufs);
    EXPECT_LT(m.truePeak, MaxTruePeakDbfs);
    EXPECT_LT(m.correlation, MaxCorrelation);
    RecordProperty("lufs", std::to_string(m.lufs));
    RecordProperty("true_peak", std::to_string(m.truePeak));
    RecordProperty("correlation", std::to_string(m.correlation));
}

INSTANTIATE_TEST_SUITE_P(GameTunes, TuneLevels,
                         ::testing::Values(TuneCase{"intro", intro_tune_xm, IntroStartOrder, IntroSeconds},
                                           TuneCase{"keyboard", keyboard_tune_xm, 0, 0}),
                         [](const auto& info) { return std::string(info.param.name); });

// From where the intro starts the tune, the chorus ("jingle bells, jingle
// bells": E5 three times on the lead) comes within 15 seconds; nothing
// earlier opens that way.
TEST(IntroTune, ChorusArrivesSoonAfterTheIntroStarts) {
    const LoadedModule loaded = load_module(intro_tune_xm());
    openmpt::module& m = *loaded.module;
    auto opens_chorus = [&](int order) {
        const int pattern = m.get_order_pattern(order);
        const int e5 = 77; // MIDI 76, XM note 65; libopenmpt counts an octave higher
        for (int row : {0, 4, 8})
            if (m.get_pattern_row_channel_command(pattern, row, 0, openmpt::module::command_note) != e5) return false;
        return true;
    };
    for (int order = IntroStartOrder; order < IntroChorusOrder; ++order)
        EXPECT_FALSE(opens_chorus(order)) << "order " << order;
    ASSERT_TRUE(opens_chorus(IntroChorusOrder));

    m.set_position_order_row(IntroStartOrder, 0);
    std::vector<float> left(441), right(441);
    double seconds = 0;
    while (m.get_current_order() != IntroChorusOrder && seconds < IntroSeconds) {
        ASSERT_EQ(441u, m.read(Rate, 441, left.data(), right.data()));
        seconds += 0.01;
    }
    EXPECT_LE(seconds, ChorusWithinSeconds);
}

// Sleigh bells ring on every beat from the intro's start order on, the verse
// included.
TEST(IntroTune, SleighBellsRingOnEveryBeat) {
    const LoadedModule loaded = load_module(intro_tune_xm());
    openmpt::module& m = *loaded.module;
    constexpr int RowsPerBeat = 4;
    for (int order = IntroStartOrder; order < m.get_num_orders(); ++order) {
        const int pattern = m.get_order_pattern(order);
        for (int row = 0; row < m.get_pattern_num_rows(pattern); row += RowsPerBeat) {
            bool bells = false;
            for (int c = 0; c < m.get_num_channels(); ++c)
                bells = bells || m.get_pattern_row_channel_command(
                                     pattern, row, c, openmpt::module::command_instrument) == tune::InstrumentJingle;
            EXPECT_TRUE(bells) << "order " << order << " row " << row;
        }
    }
}

} // namespace
