#include <cstdlib>

#include <gtest/gtest.h>

#include "data/music/Instruments.h"

namespace {

int largest_step(const std::vector<int16_t>& d) {
    int step = 0;
    for (size_t i = 1; i < d.size(); ++i) step = std::max(step, std::abs(d[i] - d[i - 1]));
    return step;
}

// Clicks: a one-shot sample must die away before its last value (its onset
// is the drum's own attack), and a loop must join its end to its start no
// harder than any two neighbours join.
TEST(Instruments, EndSilentlyOrLoopSeamlessly) {
    const std::vector<xm::Instrument> set = tune::make_instruments();
    ASSERT_EQ(size_t(tune::InstrumentCount), set.size());
    for (const xm::Instrument& ins : set) {
        const xm::Sample& s = ins.sample;
        ASSERT_FALSE(s.data.empty()) << ins.name;
        if (s.loop == xm::LoopType::None) {
            int tail = 0;
            for (size_t i = s.data.size() - 16; i < s.data.size(); ++i)
                tail = std::max(tail, std::abs(int(s.data[i])));
            EXPECT_LT(tail, 100) << ins.name << " stops with a click";
            continue;
        }
        const int seam = std::abs(s.data[s.loopStart] - s.data[s.loopStart + s.loopLength - 1]);
        EXPECT_LE(seam, largest_step(s.data)) << ins.name << " clicks at its loop";
    }
}

} // namespace
