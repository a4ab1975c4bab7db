// The game's two tunes through the sound layer: they load, and every order
// the game starts them at plays.

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <vector>

#include "data/music/Tunes.h"
#include "mirel/core/MemoryDataSource.h"
#include "sound/Mixer.h"
#include "sound/OpenmptModule.h"
#include "sound/SoundModule.h"
#include "sound/SoundSystem.h"

namespace {

struct Tune {
    const char* name;
    // Builds the tune's XM file in memory; each test calls it afresh.
    std::vector<uint8_t> (*make)();
    std::vector<int> startOrders;
};

const Tune Tunes[] = {
    {"intro", intro_tune_xm, {10}},
    {"keyboard", keyboard_tune_xm, {0, 7, 16, 24, 38, 55}},
};

} // namespace

TEST(GameTune, LoadsThroughTheSoundSystem) {
    for (const Tune& t : Tunes) {
        // Declared before the source and the module, so the bytes outlive both.
        std::vector<uint8_t> xm = t.make();
        mirel::MemoryDataSource source(xm.data(), static_cast<int>(xm.size()), false);
        std::unique_ptr<SoundModule> m;
        ASSERT_NO_THROW(m.reset(SoundSystem::instance()->load_module(source, 4, -1))) << t.name;
        EXPECT_FALSE(m->is_playing()) << t.name;
    }
    // Each module was released at the end of its turn of the loop, so none is left when the sound
    // system shuts down.
    SoundSystem::instance()->shutdown();
}

TEST(GameTune, EveryStartOrderPlays) {
    for (const Tune& t : Tunes) {
        std::vector<uint8_t> xm = t.make();
        Mixer mixer;
        // Uses a mixer of its own, rendered by hand, so no output device is needed.
        OpenmptModule m(mixer, xm.data(), xm.size());
        for (int order : t.startOrders) {
            // Stopping first makes each order begin from a fresh play, not from wherever the
            // previous one had got to.
            m.stop();
            m.play();
            m.set_order(order);
            ASSERT_EQ(m.get_order(), order) << t.name;
            // Half a second from the jump: a note must have started by then.
            std::vector<int16_t> out(2 * Mixer::SampleRate / 2);
            mixer.render(out.data(), Mixer::SampleRate / 2);
            size_t heard = static_cast<size_t>(std::count_if(out.begin(), out.end(), [](int16_t v) { return v != 0; }));
            // The buffer holds two values a frame and starts as zeros, so a render that wrote
            // nothing would count as silence. More than a quarter of the values must be non-zero,
            // which leaves room for a short rest before the first note.
            EXPECT_GT(heard, out.size() / 4) << t.name << " from order " << order;
        }
    }
}
