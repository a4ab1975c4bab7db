// Tests of the sine table and the 16-bit conversion.

#include <cmath>

#include <gtest/gtest.h>

#include "data/music/Synth.h"

namespace {

constexpr double Pi = 3.14159265358979323846;

// The table is built from one quadrant by symmetry; every entry must still
// be the sine of its angle.
TEST(Synth, SineTableMatchesTheSineInEveryQuadrant) {
    const std::vector<double>& table = synth::sine_table();
    ASSERT_EQ(size_t(synth::SineTableSize), table.size());
    double worst = 0;
    int worstIndex = 0;
    for (int k = 0; k < synth::SineTableSize; ++k) {
        const double angle = 2 * Pi * k / synth::SineTableSize;
        const double error = std::fabs(table[size_t(k)] - std::sin(angle));
        if (error > worst) {
            worst = error;
            worstIndex = k;
        }
    }
    EXPECT_LT(worst, 1e-12) << "at index " << worstIndex;

    const double phases[] = {0.0, 0.1234567, 0.25, 0.5000001, 0.7777, 0.99999, 1.3, -0.2};
    for (double p : phases) EXPECT_NEAR(std::sin(2 * Pi * p), synth::sine_turns(p), 1e-8) << "phase " << p;
}

TEST(Synth, Pcm16ScalesThePeakAndRounds) {
    const std::vector<int16_t> pcm = synth::to_pcm16({0.0, 0.5, -1.0, 0.25, -0.0001}, 30000.0);
    const std::vector<int16_t> expected = {0, 15000, -30000, 7500, -3};
    EXPECT_EQ(expected, pcm);
    EXPECT_EQ(std::vector<int16_t>(3, 0), synth::to_pcm16({0.0, 0.0, 0.0}, 30000.0));
    const std::vector<int16_t> full = synth::to_pcm16({1.0, -1.0}, 32768.0);
    EXPECT_EQ(32767, full[0]); // clamped, not wrapped
    EXPECT_EQ(-32768, full[1]);
}

} // namespace
