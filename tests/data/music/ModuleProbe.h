#pragma once

// Loads modules in libopenmpt and measures their levels over time, for the music tests.

#include <cmath>
#include <cstdint>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include <libopenmpt/libopenmpt.hpp>

// libopenmpt is the reference reader: a file is good when it loads there
// with nothing in the log and no load warnings.
struct LoadedModule {
    std::unique_ptr<openmpt::module> module;
    std::string log;
    std::string warnings;
};

inline LoadedModule load_module(const std::vector<uint8_t>& bytes) {
    LoadedModule loaded;
    std::ostringstream log;
    loaded.module = std::make_unique<openmpt::module>(bytes, log);
    loaded.log = log.str();
    loaded.warnings = loaded.module->get_metadata("warnings");
    return loaded;
}

struct Levels {
    double seconds = 0;    // audio rendered
    double peak = 0;       // largest sample magnitude, 1.0 = full scale
    double quietest = 1e9; // lowest RMS of any full window
    double rms = 0;        // over everything
};

// Renders from the current position until the song ends or `maxSeconds`
// pass, in windows of `windowSeconds`.
inline Levels measure(openmpt::module& m, double maxSeconds, double windowSeconds = 0.5) {
    constexpr int Rate = 44100;
    const size_t window = size_t(Rate * windowSeconds);
    std::vector<float> left(window), right(window);
    Levels levels;
    double total = 0;
    size_t frames = 0;
    while (frames < size_t(maxSeconds * Rate)) {
        const size_t n = m.read(Rate, window, left.data(), right.data());
        if (n == 0) break;
        double sum = 0;
        for (size_t i = 0; i < n; ++i) {
            sum += double(left[i]) * left[i] + double(right[i]) * right[i];
            const double a = left[i] < 0 ? -left[i] : left[i];
            const double b = right[i] < 0 ? -right[i] : right[i];
            if (a > levels.peak) levels.peak = a;
            if (b > levels.peak) levels.peak = b;
        }
        total += sum;
        frames += n;
        if (n == window) {
            const double rms = std::sqrt(sum / double(2 * n));
            if (rms < levels.quietest) levels.quietest = rms;
        }
    }
    levels.seconds = double(frames) / Rate;
    levels.rms = frames ? std::sqrt(total / double(2 * frames)) : 0;
    return levels;
}
