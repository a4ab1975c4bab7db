// bench_input: the input layer's read of one frame (the keys and every pad
// through SDL, events pumped) with no pad, and with two of SDL's virtual pads
// plugged in and moving, as a frame of play makes it. Counts operator new
// calls per read too. Run by hand: build/bench/app/bench_input.

#include <benchmark/benchmark.h>

#include <SDL.h>

#include <optional>

#include "app/input/GameInput.h"
#include "app/input/Gamepads.h"
#include "tests/app/pad/VirtualPad.h"
#include "tests/support/CountingNew.h"
#include "tests/tesk/support/NullDevice.h"

namespace {

// Holds one key, as a driving player does.
class OneKeyDevice : public NullDevice {
public:
    bool key_down(int key) override { return key == 0xff52; }
};

void read_frames(benchmark::State& state, int pads) {
    SDL_InitSubSystem(SDL_INIT_JOYSTICK);
    std::optional<pad_test::VirtualPad> sticks[2];
    for (int i = 0; i < pads; i++) sticks[i].emplace();
    Gamepads gamepads;
    if (!gamepads.start()) {
        state.SkipWithError("SDL's controllers did not start");
        return;
    }
    OneKeyDevice device;
    GameInput input(&gamepads);
    input.read(device);
    if (gamepads.count() != pads) state.SkipWithError("the virtual pads did not open");
    long frame = 0;
    long news = 0;
    for (auto _ : state) {
        // Every frame the pads move: a stick, a trigger and a button change.
        state.PauseTiming();
        for (int i = 0; i < pads; i++) {
            sticks[i]->axis(SDL_CONTROLLER_AXIS_LEFTX, static_cast<int16_t>(frame * 97));
            sticks[i]->axis(SDL_CONTROLLER_AXIS_TRIGGERRIGHT, static_cast<int16_t>(frame * 31));
            sticks[i]->button(SDL_CONTROLLER_BUTTON_A, frame % 2);
        }
        frame++;
        const long before = counting_new::news();
        state.ResumeTiming();
        benchmark::DoNotOptimize(input.read(device));
        news += counting_new::news() - before;
    }
    state.counters["news_per_read"] = benchmark::Counter(static_cast<double>(news) / static_cast<double>(frame));
    for (std::optional<pad_test::VirtualPad>& stick : sticks) stick.reset();
    SDL_QuitSubSystem(SDL_INIT_JOYSTICK);
}

void BM_ReadNoPad(benchmark::State& state) { read_frames(state, 0); }
void BM_ReadTwoPads(benchmark::State& state) { read_frames(state, 2); }

} // namespace

BENCHMARK(BM_ReadNoPad)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ReadTwoPads)->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();
