// The sine table, decays, fades and 16-bit conversion for the instrument samples.

#include "data/music/Synth.h"

#include <cmath>

namespace synth {
namespace {

// Supplies the arithmetic the instrument samples are built from: sine lookup, decay, fade and
// conversion to 16 bits. The sine table is computed once, on the first call to sine_table, and
// shared by all later lookups; sine_turns interpolates in it. The fade and the conversion work on
// a whole signal of doubles, and to_pcm16 sets the final level, so the signal's own scale doesn't
// matter until then.
constexpr double Pi = 3.14159265358979323846;

// sin(x) for x in [0, pi/2] from its Taylor series; the terms up to x^23 leave
// an error far below a 16-bit step.
double sine_series(double x) {
    const double x2 = x * x;
    double term = x;
    double sum = x;
    for (int n = 3; n <= 23; n += 2) {
        term = -term * x2 / double((n - 1) * n);
        sum += term;
    }
    return sum;
}

std::vector<double> make_table() {
    std::vector<double> table(SineTableSize);
    const int quarter = SineTableSize / 4;
    for (int k = 0; k <= quarter; ++k) {
        const double v = sine_series(2.0 * Pi * double(k) / double(SineTableSize));
        table[size_t(k)] = v;                                // first quadrant
        if (k < quarter) table[size_t(2 * quarter - k)] = v; // mirrored
        if (k > 0) table[size_t(SineTableSize - k)] = -v;    // odd symmetry
        // At k == quarter the line above has already written entry 49152, the trough, so only the
        // entries strictly inside the third quadrant are left.
        if (k > 0 && k < quarter) table[size_t(2 * quarter + k)] = -v;
    }
    table[size_t(2 * quarter)] = 0.0;
    return table;
}

} // namespace

const std::vector<double>& sine_table() {
    static const std::vector<double> table = make_table();
    return table;
}

double sine_turns(double phase) {
    const std::vector<double>& table = sine_table();
    // floor rather than truncation keeps negative phases right: -0.25 wraps to 0.75.
    const double wrapped = phase - std::floor(phase);
    const double position = wrapped * double(SineTableSize);
    const double whole = std::floor(position);
    const double fraction = position - whole;
    // A tiny negative phase can round up to exactly 1.0 when wrapped, giving 65536; the mask turns
    // that into entry 0.
    const size_t i = size_t(whole) & (SineTableSize - 1);
    const size_t j = (i + 1) & (SineTableSize - 1);
    return table[i] + (table[j] - table[i]) * fraction;
}

// One second at 1000 Hz gives 0.999, which after 1000 samples leaves 0.3677 against 1/e = 0.3679.
// The product must be above 1, or the factor is zero or negative.
double decay_factor(double seconds, double sampleRate) { return 1.0 - 1.0 / (seconds * sampleRate); }

void fade_out(std::vector<double>& signal, double seconds, double sampleRate) {
    size_t length = size_t(seconds * sampleRate);
    // A sound shorter than the fade is faded over its whole length.
    if (length > signal.size()) length = signal.size();
    const size_t start = signal.size() - length;
    for (size_t i = 0; i < length; ++i) {
        const double t = double(length - i) / double(length); // 1 down to just above 0
        signal[start + i] *= t * t;
    }
}

std::vector<int16_t> to_pcm16(const std::vector<double>& signal, double peak) {
    double largest = 0.0;
    for (double v : signal) {
        const double magnitude = v < 0 ? -v : v;
        if (magnitude > largest) largest = magnitude;
    }
    std::vector<int16_t> out(signal.size());
    // Silence has no peak to scale to; returning the zeros here avoids dividing by zero.
    if (largest == 0.0) return out;
    const double gain = peak / largest;
    for (size_t i = 0; i < signal.size(); ++i) {
        double v = std::floor(signal[i] * gain + 0.5);
        if (v > 32767.0) v = 32767.0;
        if (v < -32768.0) v = -32768.0;
        out[i] = int16_t(v);
    }
    return out;
}

} // namespace synth
