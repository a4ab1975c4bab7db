// K-weighted integrated loudness, true peak and channel correlation of stereo PCM.

#include "tests/data/music/Loudness.h"

#include <algorithm>
#include <cmath>

namespace meter {
namespace {

constexpr double Pi = 3.14159265358979323846;
constexpr double FullScale = 32768.0;
constexpr double BlockSeconds = 0.4;
constexpr int BlockOverlap = 4;           // a new block every 100 ms
constexpr double AbsoluteGate = -70.0;    // LUFS
constexpr double RelativeGate = -10.0;    // LU below the ungated mean
constexpr double LoudnessOffset = -0.691; // makes a 997 Hz sine at 0 dBFS read -3.01 LUFS

struct Biquad {
    double b0, b1, b2, a1, a2;
    double x1 = 0, x2 = 0, y1 = 0, y2 = 0;
    double run(double x) {
        const double y = b0 * x + b1 * x1 + b2 * x2 - a1 * y1 - a2 * y2;
        x2 = x1;
        x1 = x;
        y2 = y1;
        y1 = y;
        return y;
    }
};

// BS.1770's two K-weighting stages (a high shelf for the head, a high-pass
// for the low end), derived for any rate from their analogue prototypes.
Biquad shelf(int rate) {
    const double f0 = 1681.974450955533, gainDb = 3.999843853973347, q = 0.7071752369554196;
    const double k = std::tan(Pi * f0 / rate);
    const double vh = std::pow(10.0, gainDb / 20.0);
    const double vb = std::pow(vh, 0.4996667741545416);
    const double a0 = 1.0 + k / q + k * k;
    return {(vh + vb * k / q + k * k) / a0, 2.0 * (k * k - vh) / a0, (vh - vb * k / q + k * k) / a0,
            2.0 * (k * k - 1.0) / a0, (1.0 - k / q + k * k) / a0};
}

Biquad high_pass(int rate) {
    const double f0 = 38.13547087602444, q = 0.5003270373238773;
    const double k = std::tan(Pi * f0 / rate);
    const double a0 = 1.0 + k / q + k * k;
    return {1.0, -2.0, 1.0, 2.0 * (k * k - 1.0) / a0, (1.0 - k / q + k * k) / a0};
}

double block_loudness(double meanSquareSum) { return LoudnessOffset + 10.0 * std::log10(meanSquareSum); }

} // namespace

double integrated_lufs(const std::vector<int16_t>& stereo, int rate) {
    const size_t frames = stereo.size() / 2;
    // K-weighted squares, summed over both channels (each weighs 1).
    std::vector<double> power(frames);
    Biquad shelves[2] = {shelf(rate), shelf(rate)};
    Biquad highs[2] = {high_pass(rate), high_pass(rate)};
    for (size_t i = 0; i < frames; ++i) {
        double sum = 0;
        for (int c = 0; c < 2; ++c) {
            const double y = highs[c].run(shelves[c].run(stereo[2 * i + size_t(c)] / FullScale));
            sum += y * y;
        }
        power[i] = sum;
    }
    const size_t block = size_t(BlockSeconds * rate);
    const size_t hop = block / BlockOverlap;
    std::vector<double> blocks;
    if (frames >= block) {
        double running = 0;
        for (size_t i = 0; i < block; ++i) running += power[i];
        for (size_t start = 0;; start += hop) {
            blocks.push_back(running / double(block));
            if (start + hop + block > frames) break;
            for (size_t i = 0; i < hop; ++i) running += power[start + block + i] - power[start + i];
        }
    }
    auto gated_mean = [&](double gate) {
        double sum = 0;
        size_t count = 0;
        for (double z : blocks)
            if (block_loudness(z) > gate) {
                sum += z;
                ++count;
            }
        return count ? sum / double(count) : 0.0;
    };
    const double ungated = gated_mean(AbsoluteGate);
    if (ungated <= 0) return AbsoluteGate;
    return block_loudness(gated_mean(block_loudness(ungated) + RelativeGate));
}

double true_peak_dbfs(const std::vector<int16_t>& stereo) {
    // A Hann-windowed sinc of 16 taps either side per phase: enough to see
    // the overs between samples that a sample peak misses.
    constexpr int Phases = 4;
    constexpr int Half = 16;
    double taps[Phases][2 * Half];
    for (int p = 0; p < Phases; ++p) {
        for (int k = 0; k < 2 * Half; ++k) {
            const double t = double(k - Half + 1) - double(p) / Phases;
            const double sinc = t == 0 ? 1.0 : std::sin(Pi * t) / (Pi * t);
            const double window = 0.5 + 0.5 * std::cos(Pi * t / Half);
            taps[p][k] = sinc * window;
        }
    }
    const size_t frames = stereo.size() / 2;
    double samplePeak = 0;
    for (int16_t v : stereo) samplePeak = std::max(samplePeak, std::fabs(double(v)));
    // Music overshoots between two samples by a few dB at most, so only the
    // stretches within 6 dB of the sample peak are worth interpolating.
    const double worthLooking = samplePeak / 2;
    double peak = samplePeak;
    for (int c = 0; c < 2; ++c) {
        for (size_t i = Half; i + Half < frames; ++i) {
            const double here = std::fabs(double(stereo[2 * i + size_t(c)]));
            const double next = std::fabs(double(stereo[2 * i + 2 + size_t(c)]));
            if (here < worthLooking && next < worthLooking) continue;
            for (int p = 1; p < Phases; ++p) {
                double v = 0;
                for (int k = 0; k < 2 * Half; ++k) v += taps[p][k] * stereo[2 * (i + size_t(k) - Half + 1) + size_t(c)];
                peak = std::max(peak, std::fabs(v));
            }
        }
    }
    return peak > 0 ? 20.0 * std::log10(peak / FullScale) : -200.0;
}

double stereo_correlation(const std::vector<int16_t>& stereo) {
    const size_t frames = stereo.size() / 2;
    double sl = 0, sr = 0, sll = 0, srr = 0, slr = 0;
    for (size_t i = 0; i < frames; ++i) {
        const double l = stereo[2 * i], r = stereo[2 * i + 1];
        sl += l;
        sr += r;
        sll += l * l;
        srr += r * r;
        slr += l * r;
    }
    const double n = double(frames);
    const double cov = slr - sl * sr / n;
    const double var = (sll - sl * sl / n) * (srr - sr * sr / n);
    return var > 0 ? cov / std::sqrt(var) : 1.0;
}

} // namespace meter
