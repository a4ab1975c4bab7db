// Tests of the synthesised instruments' endings, loops and held levels.

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include <gtest/gtest.h>

#include "data/music/Instruments.h"
#include "data/music/XmWriter.h"
#include "tests/data/music/ModuleProbe.h"
#include "tests/data/music/NoteModule.h"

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
            for (size_t i = s.data.size() - 16; i < s.data.size(); ++i) tail = std::max(tail, std::abs(int(s.data[i])));
            EXPECT_LT(tail, 100) << ins.name << " stops with a click";
            continue;
        }
        const int seam = std::abs(s.data[s.loopStart] - s.data[s.loopStart + s.loopLength - 1]);
        EXPECT_LE(seam, largest_step(s.data)) << ins.name << " clicks at its loop";
    }
}

// A held note must sound steady: chorused voices that cancel each other once
// a beat make it throb. Played through libopenmpt, past the envelope's
// attack, the level of every 50 ms stays within 3 dB of every other.
TEST(Instruments, HeldNotesKeepTheirLevel) {
    constexpr double MaxSwingDb = 3.0;
    constexpr int Rate = 44100;
    constexpr int Window = Rate / 20;
    struct Case {
        int instrument;
        uint8_t note;
    };
    const Case cases[] = {
        {tune::InstrumentLead, 61},
        {tune::InstrumentLead, 73}, // C-5, C-6
        {tune::InstrumentPad, 49},
        {tune::InstrumentPad, 56}, // C-4, G-4
    };
    for (const Case& c : cases) {
        const LoadedModule loaded = load_module(note_module(c.instrument, c.note));
        openmpt::module& m = *loaded.module;
        std::vector<float> mono(Rate);
        m.read(Rate, mono.size(), mono.data()); // the attack
        double loudest = 0, quietest = 1e30;
        for (int w = 0; w < 60; ++w) { // three seconds held
            ASSERT_EQ(size_t(Window), m.read(Rate, Window, mono.data()));
            double sum = 0;
            for (int i = 0; i < Window; ++i) sum += double(mono[size_t(i)]) * mono[size_t(i)];
            loudest = std::max(loudest, sum);
            quietest = std::min(quietest, sum);
        }
        ASSERT_GT(quietest, 0.0) << "instrument " << c.instrument;
        EXPECT_LT(10.0 * std::log10(loudest / quietest), MaxSwingDb)
            << "instrument " << c.instrument << " note " << int(c.note);
    }
}

} // namespace
