// The mixer driven by hand, without an output device: what it renders for
// modules and PCM channels, their volumes, and the channel rules.

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "sound/Mixer.h"
#include "sound/OpenmptModule.h"
#include "sound/WavSample.h"
#include "tests/sound/TestAudio.h"
#include "tests/sound/XmFixture.h"

namespace {

std::vector<int16_t> render(Mixer& mixer, int frames) {
    std::vector<int16_t> out(2 * static_cast<size_t>(frames), 12345); // not silence
    mixer.render(out.data(), frames);
    return out;
}

size_t count_nonzero(const std::vector<int16_t>& s, size_t from = 0, size_t to = SIZE_MAX) {
    to = std::min(to, s.size());
    return static_cast<size_t>(std::count_if(s.begin() + from, s.begin() + to, [](int16_t v) { return v != 0; }));
}

bool all_zero(const std::vector<int16_t>& s) { return count_nonzero(s) == 0; }

std::unique_ptr<OpenmptModule> make_module(Mixer& mixer, const XmFixture& fixture = XmFixture()) {
    std::vector<uint8_t> xm = make_xm(fixture);
    return std::make_unique<OpenmptModule>(mixer, xm.data(), xm.size());
}

} // namespace

TEST(MixerModule, PlaysOnlyBetweenPlayAndStop) {
    Mixer mixer;
    auto module = make_module(mixer);

    EXPECT_TRUE(all_zero(render(mixer, 4096))) << "a loaded module must not play by itself";

    module->play();
    std::vector<int16_t> playing = render(mixer, 4096);
    EXPECT_GT(count_nonzero(playing), playing.size() * 9 / 10);

    module->stop();
    EXPECT_TRUE(all_zero(render(mixer, 4096)));
}

TEST(MixerModule, LoopsThroughTheRestartPositionForever) {
    // Four orders of four rows at 0.01 s a row: the song ends after 0.16 s
    // and then repeats orders 2 and 3 only.
    XmFixture f;
    f.orders = 4;
    f.rows = 4;
    f.speed = 1;
    f.tempo = 250;
    f.restart = 2;
    Mixer mixer;
    auto module = make_module(mixer, f);
    module->play();

    const int blocks = 4 * Mixer::SampleRate / Mixer::BlockFrames; // 4 s: many passes
    std::set<int> ordersAfterFirstPass;
    std::vector<int16_t> last;
    for (int i = 0; i < blocks; ++i) {
        last = render(mixer, Mixer::BlockFrames);
        if (i * Mixer::BlockFrames > Mixer::SampleRate / 2) ordersAfterFirstPass.insert(module->get_order());
    }
    EXPECT_TRUE(module->is_playing());
    EXPECT_GT(count_nonzero(last), last.size() / 2) << "the song fell silent after its end";
    EXPECT_EQ(ordersAfterFirstPass, (std::set<int>{2, 3}));
}

TEST(MixerModule, VolumeScalesTheModule) {
    // Two mixers render the same module, one at its own level and one at half.
    Mixer full, half;
    auto a = make_module(full);
    auto b = make_module(half);
    EXPECT_EQ(a->volume(), OpenmptModule::NominalVolume);
    b->set_volume(OpenmptModule::NominalVolume / 2);
    a->play();
    b->play();
    std::vector<int16_t> loud = render(full, 4096);
    std::vector<int16_t> quiet = render(half, 4096);
    ASSERT_GT(count_nonzero(loud), 0u);
    for (size_t i = 0; i < loud.size(); ++i) ASSERT_NEAR(quiet[i], loud[i] / 2.0, 1.0) << "at sample " << i;
}

TEST(MixerModule, SetOrderJumpsAtOnce) {
    Mixer mixer;
    auto module = make_module(mixer);
    module->play();
    render(mixer, 8 * Mixer::BlockFrames);
    module->set_order(10);
    EXPECT_EQ(module->get_order(), 10);
    EXPECT_EQ(module->get_row(), 0);
    render(mixer, 4 * Mixer::BlockFrames); // about 0.1 s: still inside order 10
    EXPECT_EQ(module->get_order(), 10);
}

TEST(MixerModule, PlayStartsAgainWithTheSongsOwnSpeed) {
    // Row 1 switches the song from speed 6 to 3; playing again must bring
    // back speed 6 (the keyboard's beat depends on it).
    XmFixture f;
    f.speed_change = 3;
    Mixer mixer;
    auto module = make_module(mixer, f);
    module->play();
    render(mixer, 20 * Mixer::BlockFrames);
    ASSERT_EQ(module->get_speed(), 3);
    module->stop();
    module->play();
    EXPECT_EQ(module->get_order(), 0);
    EXPECT_EQ(module->get_row(), 0);
    EXPECT_EQ(module->get_speed(), 6);
}

struct PcmCase {
    int rate;
    bool loop;
    int expectFrames; // frames of sound out of 1000 rendered
};

class MixerPcm : public ::testing::TestWithParam<PcmCase> {};

// A 100-sample sound lasts 100 frames at the mixer's rate, longer at lower
// rates; a looped one never ends. Every frame of a constant sound carries
// exactly its value on both sides.
TEST_P(MixerPcm, LastsAsLongAsItsRateSays) {
    const PcmCase c = GetParam();
    Mixer mixer;
    WavSample sample(mixer, make_wav(constant_samples(100, 1000), c.rate), c.loop);
    sample.play();
    ASSERT_GE(sample.channel(), 0);

    std::vector<int16_t> out = render(mixer, 1000);
    for (int i = 0; i < c.expectFrames; ++i) {
        ASSERT_EQ(out[2 * i], 1000) << "frame " << i;
        ASSERT_EQ(out[2 * i + 1], 1000) << "frame " << i;
    }
    EXPECT_EQ(count_nonzero(out, 2 * static_cast<size_t>(c.expectFrames)), 0u);

    // A sound that ended has given up its channel, so play starts it again.
    int before = sample.channel();
    sample.play();
    std::vector<int16_t> again = render(mixer, 10);
    EXPECT_EQ(again[0], 1000);
    if (c.loop) {
        EXPECT_EQ(sample.channel(), before) << "play on a playing sound must do nothing";
    }
}

INSTANTIATE_TEST_SUITE_P(Rates, MixerPcm,
                         ::testing::Values(PcmCase{44100, false, 100}, PcmCase{22050, false, 200},
                                           PcmCase{11025, false, 400}, PcmCase{44100, true, 1000},
                                           PcmCase{8000, true, 1000}),
                         [](const auto& info) {
                             return std::to_string(info.param.rate) + (info.param.loop ? "Looped" : "Once");
                         });

TEST(MixerPcmRules, PlayWhilePlayingDoesNotRestart) {
    Mixer mixer;
    WavSample sample(mixer, make_wav(constant_samples(100, 1000), 44100), false);
    sample.play();
    render(mixer, 60);
    sample.play();
    std::vector<int16_t> rest = render(mixer, 100);
    EXPECT_EQ(count_nonzero(rest), 2u * 40u) << "the sound restarted instead of finishing";
}

TEST(MixerPcmRules, StopOnlyStopsItsOwnSound) {
    Mixer mixer;
    auto once = std::make_unique<WavSample>(mixer, make_wav(constant_samples(10, 500), 44100), false);
    WavSample looped(mixer, make_wav(constant_samples(10, 700), 44100), true);

    once->stop(); // not playing: nothing happens
    EXPECT_EQ(once->channel(), -1);

    once->play();
    int channel = once->channel();
    render(mixer, 20); // the one-shot sound ends and frees its channel
    looped.play();
    ASSERT_EQ(looped.channel(), channel) << "expected the freed channel to be reused";

    // Neither stopping nor deleting the old sound may touch its old channel.
    once->stop();
    EXPECT_EQ(render(mixer, 10)[0], 700);
    once.reset();
    std::vector<int16_t> out = render(mixer, 10);
    EXPECT_EQ(out[0], 700);
    EXPECT_EQ(out[19], 700);

    looped.stop();
    EXPECT_EQ(looped.channel(), -1);
    EXPECT_TRUE(all_zero(render(mixer, 10)));
}

TEST(MixerPcmRules, DeletingAPlayingSoundSilencesIt) {
    Mixer mixer;
    auto sample = std::make_unique<WavSample>(mixer, make_wav(constant_samples(1000, 900), 44100), true);
    sample->play();
    ASSERT_EQ(render(mixer, 10)[0], 900);
    sample.reset();
    EXPECT_TRUE(all_zero(render(mixer, 100)));
}

struct VolumeCase {
    int volume;     // given to the mixer
    int16_t input;  // constant sample value
    int16_t output; // every output value
};

class MixerSfxVolume : public ::testing::TestWithParam<VolumeCase> {};

TEST_P(MixerSfxVolume, ScalesAndClampsSamples) {
    const VolumeCase c = GetParam();
    Mixer mixer;
    mixer.set_sfx_volume(c.volume);
    WavSample a(mixer, make_wav(constant_samples(64, c.input), 44100), true);
    a.play();
    std::vector<int16_t> out = render(mixer, 64);
    for (size_t i = 0; i < out.size(); ++i) ASSERT_NEAR(out[i], c.output, 1) << "at " << i;
}

INSTANTIATE_TEST_SUITE_P(Volumes, MixerSfxVolume,
                         ::testing::Values(VolumeCase{255, 10000, 10000}, VolumeCase{128, 10000, 5019},
                                           VolumeCase{0, 10000, 0}, VolumeCase{300, 10000, 10000},
                                           VolumeCase{-5, 10000, 0}, VolumeCase{255, -32768, -32768}),
                         [](const auto& info) {
                             int v = info.param.volume;
                             return (v < 0 ? "Minus" + std::to_string(-v) : std::to_string(v)) + "Of" +
                                    (info.param.input < 0 ? "Negative" : "Positive");
                         });

TEST(MixerSum, VoicesAddAndClipInsteadOfWrapping) {
    Mixer mixer;
    WavSample up1(mixer, make_wav(constant_samples(64, 30000), 44100), true);
    WavSample up2(mixer, make_wav(constant_samples(64, 30000), 44100), true);
    WavSample small(mixer, make_wav(constant_samples(64, -1000), 44100), true);
    small.play();
    EXPECT_EQ(render(mixer, 4)[0], -1000);
    up1.play();
    EXPECT_EQ(render(mixer, 4)[0], 29000);
    up2.play();
    std::vector<int16_t> out = render(mixer, 64);
    for (int16_t v : out) ASSERT_EQ(v, 32767);
}

TEST(MixerSum, ModuleAndSampleMixTogether) {
    Mixer alone, both;
    auto reference = make_module(alone);
    auto module = make_module(both);
    WavSample sample(both, make_wav(constant_samples(64, 1000), 44100), true);
    reference->play();
    module->play();
    sample.play();
    std::vector<int16_t> expected = render(alone, 2048);
    std::vector<int16_t> out = render(both, 2048);
    for (size_t i = 0; i < out.size(); ++i) ASSERT_EQ(out[i], expected[i] + 1000) << "at " << i;
}
