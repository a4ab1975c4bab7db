// Tests of the two generated tunes: size, length, loops, levels and speeds.

#include <cmath>
#include <cstdio>
#include <map>
#include <set>

#include <gtest/gtest.h>
#include <zip.h>

#include "data/music/Instruments.h"
#include "data/music/Tunes.h"
#include "data/music/XmWriter.h"
#include "tests/data/music/ModuleProbe.h"
#include "tests/data/music/NoteModule.h"

namespace {

constexpr double MaxArchiveMusicBytes = 2.0 * 1024 * 1024;
constexpr double SilenceRms = 0.01; // a half-second window quieter than this is a gap
constexpr double ClipLevel = 0.99;
constexpr double IntroSeconds = 45.0;

struct Tune {
    const char* member;
    std::vector<uint8_t> (*make)();
};
const Tune Tunes[] = {
    {"soundtrack/q-zel99.xm", intro_tune_xm},
    {"soundtrack/PT82.xm", keyboard_tune_xm},
};

int restart_position(const std::vector<uint8_t>& file) { return file[66] | (file[67] << 8); }

TEST(Tunes, LoadCleanlySmallAndTheSameEveryTime) {
    double total = 0;
    for (const Tune& t : Tunes) {
        const std::vector<uint8_t> bytes = t.make();
        total += double(bytes.size());
        EXPECT_EQ(bytes, t.make()) << t.member;
        const LoadedModule loaded = load_module(bytes);
        EXPECT_EQ("", loaded.log) << t.member;
        EXPECT_EQ("", loaded.warnings) << t.member;
        EXPECT_EQ("xm", loaded.module->get_metadata("type")) << t.member;
    }
    EXPECT_LT(total, MaxArchiveMusicBytes);
}

TEST(IntroTune, PlaysAtLeast45SecondsFromOrderTen) {
    const LoadedModule loaded = load_module(intro_tune_xm());
    openmpt::module& m = *loaded.module;
    EXPECT_GE(m.get_num_orders(), 16);
    const double start = m.set_position_order_row(IntroStartOrder, 0);
    EXPECT_EQ(IntroStartOrder, m.get_current_order());
    EXPECT_GE(m.get_duration_seconds() - start, IntroSeconds);

    // And it is music all the way: no gap, no clipping, over those seconds.
    const Levels levels = measure(m, IntroSeconds);
    EXPECT_GE(levels.seconds, IntroSeconds - 0.01);
    EXPECT_GT(levels.quietest, SilenceRms);
    EXPECT_LT(levels.peak, ClipLevel);
}

// Played on past its last order, each tune goes back to its restart position
// and keeps sounding: it never stops by itself.
TEST(Tunes, LoopThroughTheRestartPosition) {
    for (const Tune& t : Tunes) {
        const std::vector<uint8_t> bytes = t.make();
        const LoadedModule loaded = load_module(bytes);
        openmpt::module& m = *loaded.module;
        m.set_repeat_count(-1);
        const int last = m.get_num_orders() - 1;
        m.set_position_order_row(last, 0);
        std::vector<float> left(441), right(441);
        int guard = 0;
        while (m.get_current_order() == last && guard++ < 100000)
            ASSERT_EQ(441u, m.read(44100, 441, left.data(), right.data())) << t.member;
        EXPECT_EQ(restart_position(bytes), m.get_current_order()) << t.member;
        const Levels after = measure(m, 2.0);
        EXPECT_GT(after.rms, SilenceRms) << t.member;
    }
}

TEST(Tunes, WholeSongRendersWithoutClippingOrGaps) {
    for (const Tune& t : Tunes) {
        const LoadedModule loaded = load_module(t.make());
        openmpt::module& m = *loaded.module;
        const double duration = m.get_duration_seconds();
        const Levels levels = measure(m, duration + 1.0);
        EXPECT_NEAR(duration, levels.seconds, 0.6) << t.member;
        EXPECT_LT(levels.peak, ClipLevel) << t.member;
        EXPECT_GT(levels.quietest, SilenceRms) << t.member;
    }
}

// The speed at row 0 of each order as the player sees it.
std::map<int, int> speeds_by_order(openmpt::module& m) {
    std::map<int, int> speeds;
    std::vector<float> left(256), right(256);
    while (m.read(44100, 256, left.data(), right.data()) > 0) {
        if (m.get_current_row() == 0) speeds.emplace(m.get_current_order(), m.get_current_speed());
    }
    return speeds;
}

TEST(KeyboardTune, HasSectionsAtSpeedThreeAndAnotherSpeed) {
    const LoadedModule loaded = load_module(keyboard_tune_xm());
    openmpt::module& m = *loaded.module;
    ASSERT_GE(m.get_num_orders(), 56);
    const std::map<int, int> speeds = speeds_by_order(m);
    std::set<int> distinct;
    for (const auto& [order, speed] : speeds) distinct.insert(speed);
    EXPECT_EQ(1u, distinct.count(3));
    EXPECT_GE(distinct.size(), 2u);

    // The keyboard hops on rows that are multiples of 8 at speed 3 and of 4
    // otherwise; every pattern must end on that grid so the hops stay on the beat.
    for (const auto& [order, speed] : speeds) {
        const int rows = m.get_pattern_num_rows(m.get_order_pattern(order));
        EXPECT_EQ(0, rows % (speed == 3 ? 8 : 4)) << "order " << order << " speed " << speed;
    }
}

// The keyboard jumps to a phrase start from wherever the tune is. There the
// tune must set its own speed and start every part afresh, since notes held
// over a jump stay silent. Each jump comes from an order running at the other
// speed, so a speed merely carried over from before would show.
TEST(KeyboardTune, EachPhraseStartSetsItsSpeedAndSounds) {
    const LoadedModule loaded = load_module(keyboard_tune_xm());
    openmpt::module& m = *loaded.module;
    const std::map<int, int> speeds = speeds_by_order(m);
    for (int start : tune_orders::KeyboardStarts) {
        ASSERT_TRUE(speeds.count(start)) << start;
        const int expected = speeds.at(start);
        int from = -1;
        for (const auto& [order, speed] : speeds)
            if (speed != expected) from = order;
        ASSERT_GE(from, 0) << "no order at another speed than " << expected;
        m.set_position_order_row(from, 5);
        measure(m, 0.5);
        ASSERT_NE(expected, m.get_current_speed());
        m.set_position_order_row(start, 0);
        const Levels first = measure(m, 0.5, 0.25);
        EXPECT_EQ(start, m.get_current_order());
        EXPECT_EQ(expected, m.get_current_speed()) << "phrase at order " << start;
        EXPECT_GT(first.quietest, SilenceRms) << "phrase at order " << start;
    }
}

// Autocorrelation pitch: the shortest lag whose correlation comes close to
// the best one, refined between samples.
double detect_pitch(const std::vector<float>& x, int rate) {
    const int minLag = rate / 1500, maxLag = rate / 60;
    const int n = int(x.size()) - maxLag - 1;
    std::vector<double> r(size_t(maxLag + 2), 0.0);
    double best = 0;
    for (int lag = minLag; lag <= maxLag + 1; ++lag) {
        double xy = 0, xx = 0, yy = 0;
        for (int i = 0; i < n; ++i) {
            xy += double(x[size_t(i)]) * x[size_t(i + lag)];
            xx += double(x[size_t(i)]) * x[size_t(i)];
            yy += double(x[size_t(i + lag)]) * x[size_t(i + lag)];
        }
        r[size_t(lag)] = xy / std::sqrt(xx * yy + 1e-30);
        if (lag <= maxLag && r[size_t(lag)] > best) best = r[size_t(lag)];
    }
    for (int lag = minLag + 1; lag <= maxLag; ++lag) {
        const double a = r[size_t(lag - 1)], b = r[size_t(lag)], c = r[size_t(lag + 1)];
        if (b >= 0.9 * best && b >= a && b >= c) {
            const double shift = 0.5 * (a - c) / (a - 2 * b + c);
            return rate / (lag + shift);
        }
    }
    return 0;
}

TEST(Instruments, PitchedOnesSoundTheNoteTheyArePlayed) {
    struct Case {
        int instrument;
        uint8_t note;
        double hz;
    };
    // C-4 (XM note 49) sounds at 16726 / 64 Hz.
    const double c4 = 16726.0 / 64.0;
    const Case cases[] = {
        {tune::InstrumentLead, 61, 2 * c4}, {tune::InstrumentBells, 61, 2 * c4},
        {tune::InstrumentBass, 25, c4 / 4}, {tune::InstrumentBass, 37, c4 / 2},
        {tune::InstrumentPad, 49, c4},      {tune::InstrumentPluck, 56, c4 * 1.4983}, // G-4, a fifth up
    };
    for (const Case& c : cases) {
        const LoadedModule loaded = load_module(note_module(c.instrument, c.note));
        openmpt::module& m = *loaded.module;
        constexpr int Rate = 44100;
        std::vector<float> skip(Rate / 20), mono(Rate / 4), right(Rate / 4);
        m.read(Rate, skip.size(), skip.data());
        ASSERT_EQ(mono.size(), m.read(Rate, mono.size(), mono.data()));
        const double hz = detect_pitch(mono, Rate);
        EXPECT_NEAR(c.hz, hz, c.hz * 0.006) << "instrument " << c.instrument << " note " << int(c.note);
    }
}

std::vector<uint8_t> archive_member(zip_t* archive, const char* name) {
    zip_stat_t st;
    if (zip_stat(archive, name, 0, &st) != 0) return {};
    zip_file_t* f = zip_fopen(archive, name, 0);
    if (!f) return {};
    std::vector<uint8_t> bytes(size_t(st.size));
    const zip_int64_t got = zip_fread(f, bytes.data(), bytes.size());
    zip_fclose(f);
    if (got != zip_int64_t(bytes.size())) return {};
    return bytes;
}

TEST(Tunes, MatchTheArchiveMembersWhenBuilt) {
    const std::string path = std::string(FRIMBLE_BUILD_DIR) + "/data.zip";
    int error = 0;
    zip_t* archive = zip_open(path.c_str(), ZIP_RDONLY, &error);
    if (!archive) GTEST_SKIP() << "no " << path << " in this build";
    for (const Tune& t : Tunes) EXPECT_EQ(t.make(), archive_member(archive, t.member)) << t.member;
    zip_close(archive);
}

} // namespace
