// Costs of the audio hot path and of the game thread's queries.
// FRIMBLE_BENCH_XM=file.xm measures that module instead of the test fixture.

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <memory>
#include <vector>

#include "mirel/core/MemoryDataSource.h"
#include "sound/Mixer.h"
#include "sound/OpenmptModule.h"
#include "sound/SoundModule.h"
#include "sound/SoundSystem.h"
#include "sound/WavSample.h"
#include "tests/sound/TestAudio.h"
#include "tests/sound/XmFixture.h"

namespace {

std::vector<uint8_t> bench_module() {
    if (const char* path = std::getenv("FRIMBLE_BENCH_XM")) {
        std::ifstream in(path, std::ios::binary);
        return std::vector<uint8_t>((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    }
    XmFixture f;
    f.channels = 8;
    return make_xm(f);
}

// One block of the audio callback: a module and `channels` looped samples.
void BM_MixBlock(benchmark::State& state) {
    Mixer mixer;
    std::vector<uint8_t> xm = bench_module();
    OpenmptModule module(mixer, xm.data(), xm.size());
    module.play();
    std::vector<std::unique_ptr<WavSample>> samples;
    for (int i = 0; i < state.range(0); ++i) {
        samples.push_back(std::make_unique<WavSample>(
            mixer, make_wav(constant_samples(4000, static_cast<int16_t>(100 * i)), 22050), true));
        samples.back()->play();
    }
    std::vector<int16_t> out(2 * Mixer::BlockFrames);
    for (auto _ : state) {
        mixer.render(out.data(), Mixer::BlockFrames);
        benchmark::DoNotOptimize(out.data());
    }
    state.SetItemsProcessed(state.iterations() * Mixer::BlockFrames);
}
BENCHMARK(BM_MixBlock)->Arg(0)->Arg(8)->Arg(32);

// get_row as the keyboard calls it, with the audio thread running on the
// "dummy" driver and competing for the lock.
void BM_GetRowWhilePlaying(benchmark::State& state) {
    SoundSystem* sound = SoundSystem::instance();
    sound->init(SoundNone);
    std::vector<uint8_t> xm = bench_module();
    mirel::MemoryDataSource source(xm.data(), static_cast<int>(xm.size()), false);
    std::unique_ptr<SoundModule> module(sound->load_module(source, 0, -1));
    module->play();
    for (auto _ : state) benchmark::DoNotOptimize(module->get_row());
    module.reset();
    sound->shutdown();
}
BENCHMARK(BM_GetRowWhilePlaying)->UseRealTime();

} // namespace

BENCHMARK_MAIN();
