#pragma once

// Waveform helpers that give the same samples on every IEEE machine.

#include <cstdint>
#include <vector>

// Deterministic building blocks for the instrument waveforms. Only +, -, *, /
// and comparisons of doubles are used (no libm transcendental functions), so
// the samples come out bit for bit the same on every IEEE machine.

namespace synth {

constexpr int SineTableSize = 65536; // entries per turn; a power of two

// sin(2 pi k / SineTableSize) for k in [0, SineTableSize).
const std::vector<double>& sine_table();

// sin(2 pi phase) for a phase in turns; linear between table entries.
double sine_turns(double phase);

// The same for an exact table index (wrapped).
inline double sine_index(uint64_t index) { return sine_table()[index & (SineTableSize - 1)]; }

// xorshift32: the noise source of the drums, fixed seed per instrument.
class Noise {
public:
    explicit Noise(uint32_t seed) : m_state(seed ? seed : 0x9E3779B9u) {}
    // A value in [-1, 1).
    double next() {
        m_state ^= m_state << 13;
        m_state ^= m_state >> 17;
        m_state ^= m_state << 5;
        return double(int32_t(m_state)) / 2147483648.0;
    }

private:
    uint32_t m_state;
};

// Per-sample factor of an exponential decay that falls by e in `seconds`.
// (1 - x) for small x: exact enough, and free of exp().
double decay_factor(double seconds, double sampleRate);

// Fades the last `seconds` of a one-shot sound to silence, so a note that
// rings to the end of its sample stops without a click.
void fade_out(std::vector<double>& signal, double seconds, double sampleRate);

// Scales the signal so its largest magnitude becomes `peak` (of 32767) and
// rounds it to 16 bits.
std::vector<int16_t> to_pcm16(const std::vector<double>& signal, double peak);

} // namespace synth
