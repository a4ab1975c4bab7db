// Pixel conversion of a 1024 x 1024 picture: the same-size conversions the
// readers and the texture upload make, and the box reduction of one mipmap
// level. Throughput is in bytes of the result.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

#include "mirel/image/PixelConverter.h"
#include "mirel/image/PixelFormat.h"

namespace {

// Times PixelConverter over one shared buffer of generated bytes. The BM_ functions choose a pair
// of format codes and a result size; convertOnce sets up the converter, runs the timed loop and
// reports throughput. The source is passed as Side by Side whatever the result size, so asking for
// Side / 2 makes the converter reduce the picture.
constexpr int Side = 1024;

// Filled on the first call and reused after that, which keeps the filling outside the timed loop.
// Four bytes a pixel give 4,194,304 bytes, and the fixed seed gives the same input on each run.
const std::vector<uint8_t>& sourceBytes() {
    static std::vector<uint8_t> bytes;
    if (bytes.empty()) {
        bytes.resize(static_cast<size_t>(Side) * Side * 4);
        uint32_t noise = 7;
        for (auto& b : bytes) {
            noise = noise * 1664525u + 1013904223u;
            // The top byte is taken because the low bits of this kind of generator repeat after
            // very few steps.
            b = static_cast<uint8_t>(noise >> 24);
        }
    }
    return bytes;
}

void convertOnce(benchmark::State& state, int from, int to, int width, int height) {
    const std::vector<uint8_t>& source = sourceBytes();
    mirel::PixelConverter converter;
    converter.setSourceFormat(from);
    converter.setDestinationFormat(to);
    size_t bytes = static_cast<size_t>(mirel::formatFor(to)->rowBytes(width)) * height;
    for (auto _ : state) {
        // Starts at null in each pass and is freed in the same pass, so obtaining and releasing
        // the result buffer count in the time.
        uint8_t* result = nullptr;
        converter.convert(&result, width, height, source.data(), Side, Side);
        benchmark::DoNotOptimize(result);
        delete[] result;
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(bytes));
}

void BM_RgbToRgba(benchmark::State& state) {
    convertOnce(state, mirel::B8G8R8::Code, mirel::A8B8G8R8::Code, Side, Side);
}
void BM_RgbaToBgra(benchmark::State& state) {
    convertOnce(state, mirel::A8B8G8R8::Code, mirel::A8R8G8B8::Code, Side, Side);
}
void BM_GreyAlphaToRgba(benchmark::State& state) {
    convertOnce(state, mirel::A8L8::Code, mirel::A8B8G8R8::Code, Side, Side);
}
void BM_RgbaToR5G6B5(benchmark::State& state) {
    convertOnce(state, mirel::A8B8G8R8::Code, mirel::R5G6B5::Code, Side, Side);
}
void BM_RgbaCopy(benchmark::State& state) {
    convertOnce(state, mirel::A8B8G8R8::Code, mirel::A8B8G8R8::Code, Side, Side);
}
void BM_RgbaBoxHalf(benchmark::State& state) {
    convertOnce(state, mirel::A8B8G8R8::Code, mirel::A8B8G8R8::Code, Side / 2, Side / 2);
}

} // namespace

BENCHMARK(BM_RgbToRgba)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RgbaToBgra)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_GreyAlphaToRgba)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RgbaToR5G6B5)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RgbaCopy)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RgbaBoxHalf)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
