// Synthesises the sample of every instrument and sets its envelopes and loops.

#include "data/music/Instruments.h"

#include "data/music/Synth.h"

namespace tune {
namespace {

using synth::sine_index;
using synth::sine_turns;

// Playback rates: with relative note 12 a sample plays C-4 at twice 8363
// samples per second, with 24 at four times.
constexpr int RelativeNoteLow = 12;
constexpr double RateLow = 16726.0; // samples per second at C-4
constexpr int RelativeNoteHigh = 24;
constexpr double RateHigh = 33452.0;
constexpr int CycleLength = 64;                         // samples per cycle of C-4 at RateLow
constexpr double BaseFrequency = RateLow / CycleLength; // Hz of C-4

// Chorused loops hold whole numbers of cycles of several slightly detuned
// oscillators, so the loop is seamless: 256 cycles of C-4 and 255 and 257 of
// the neighbours, a beat of about one second.
constexpr int ChorusCycles = 256;
constexpr int ChorusLength = ChorusCycles * CycleLength; // samples
constexpr uint64_t SineStepsPerSample = synth::SineTableSize / ChorusLength;
constexpr uint64_t ThirtySecondTurn = synth::SineTableSize / 32; // table steps

struct Oscillator {
    int cycles; // per loop
    double amplitude;
    uint64_t phase; // start phase, in sine table steps
};

// Equal voices starting in phase cancel once a beat and pulse by some 14 dB.
// Quieter neighbours started a quarter turn either side of the centre voice
// (3/32 and 13/32 of a turn: they sum at right angles to it) keep a held
// note's level within about 2 dB while it still shimmers.
constexpr double ChorusNeighbour = 0.4;
constexpr Oscillator ChorusVoices[] = {
    {ChorusCycles - 1, ChorusNeighbour, 13 * ThirtySecondTurn},
    {ChorusCycles, 1.0, 0},
    {ChorusCycles + 1, ChorusNeighbour, 3 * ThirtySecondTurn},
};

constexpr double FadeShare = 0.3;     // of a one-shot sound, faded out at its end
constexpr double PeakLevel = 30000.0; // of 32767: a little headroom per sample

struct Partial {
    double ratio; // of the fundamental
    double amplitude;
    double decay; // seconds to fall by e
};

// The sum of partials, each decaying on its own, with a 2 ms fade-in
// against clicks.
std::vector<double> render_partials(const Partial* partials, int count, double frequency, double seconds, double rate) {
    const size_t length = size_t(seconds * rate);
    std::vector<double> out(length, 0.0);
    const size_t attack = size_t(0.002 * rate);
    for (int p = 0; p < count; ++p) {
        const double step = partials[p].ratio * frequency / rate;
        const double factor = synth::decay_factor(partials[p].decay, rate);
        double envelope = partials[p].amplitude;
        double phase = 0.0;
        for (size_t i = 0; i < length; ++i) {
            out[i] += envelope * sine_turns(phase);
            phase += step;
            if (phase >= 1.0) phase -= 1.0;
            envelope *= factor;
        }
    }
    for (size_t i = 0; i < attack && i < length; ++i) out[i] *= double(i) / double(attack);
    synth::fade_out(out, seconds * FadeShare, rate);
    return out;
}

// One chorus loop: the harmonics given, summed over the detuned oscillators.
// A harmonic's start phase is its oscillator's times its number, so each
// oscillator keeps its wave shape.
std::vector<double> render_chorus(const double* harmonics, int harmonicCount) {
    std::vector<double> out(ChorusLength, 0.0);
    for (const Oscillator& o : ChorusVoices) {
        for (int h = 0; h < harmonicCount; ++h) {
            const uint64_t n = uint64_t(h + 1);
            const uint64_t step = n * uint64_t(o.cycles) * SineStepsPerSample;
            const double level = o.amplitude * harmonics[h];
            for (int i = 0; i < ChorusLength; ++i)
                out[size_t(i)] += level * sine_index(step * uint64_t(i) + n * o.phase);
        }
    }
    return out;
}

std::vector<double> render_cycle(const double* harmonics, int harmonicCount) {
    std::vector<double> out(CycleLength, 0.0);
    const uint64_t stepsPerSample = synth::SineTableSize / CycleLength;
    for (int h = 0; h < harmonicCount; ++h)
        for (int i = 0; i < CycleLength; ++i)
            out[size_t(i)] += harmonics[h] * sine_index(uint64_t(h + 1) * stepsPerSample * uint64_t(i));
    return out;
}

// A one-pole high-pass: keeps the hiss of noise, drops its rumble.
struct HighPass {
    double coefficient;
    double previousIn = 0.0;
    double previousOut = 0.0;
    double run(double x) {
        // A constant input dies away: a step from 0 to 1 with coefficient 0.92 gives 0.92, 0.846,
        // 0.779. A smaller coefficient drops more of the low end. State carries over between
        // calls, so samples must be fed in order.
        const double y = coefficient * (previousOut + x - previousIn);
        previousIn = x;
        previousOut = y;
        return y;
    }
};

xm::Envelope held_envelope() { return {{{0, 64}, {1, 64}}, 1}; }

// Starts every instrument with no loop, a flat envelope and fadeout 0, which callers override
// afterwards. relativeNote has to match the rate the data was rendered at, 12 for RateLow and 24
// for RateHigh, or the sound is an octave off.
xm::Instrument make(const char* name, std::vector<int16_t> data, int relativeNote) {
    xm::Instrument ins;
    ins.name = name;
    ins.sample.name = name;
    ins.sample.data = std::move(data);
    ins.sample.relativeNote = relativeNote;
    ins.volumeEnvelope = held_envelope();
    return ins;
}

// Call this once the data is in place, since the loop length is read from it. The data must hold
// whole cycles.
void loop_whole(xm::Instrument& ins) {
    ins.sample.loop = xm::LoopType::Forward;
    ins.sample.loopStart = 0;
    ins.sample.loopLength = uint32_t(ins.sample.data.size());
}

xm::Instrument lead() {
    static const double harmonics[] = {1.0, 0.18, 0.32, 0.07, 0.13, 0.03, 0.05, 0.01, 0.02};
    xm::Instrument ins = make("lead", synth::to_pcm16(render_chorus(harmonics, 9), PeakLevel), RelativeNoteLow);
    loop_whole(ins);
    ins.volumeEnvelope = {{{0, 0}, {2, 64}, {14, 50}}, 2};
    ins.fadeout = 0x600;
    ins.vibratoType = 0;
    ins.vibratoSweep = 40;
    ins.vibratoDepth = 4;
    ins.vibratoRate = 10;
    return ins;
}

xm::Instrument bells() {
    static const Partial partials[] = {
        {1.0, 1.0, 1.3},    {2.0, 0.45, 0.8},  {3.0, 0.14, 0.45},  {4.07, 0.22, 0.35},
        {5.19, 0.09, 0.22}, {8.0, 0.06, 0.05}, {11.2, 0.03, 0.03},
    };
    xm::Instrument ins =
        make("bells", synth::to_pcm16(render_partials(partials, 7, BaseFrequency, 2.0, RateLow), PeakLevel),
             RelativeNoteLow);
    ins.fadeout = 0x300;
    return ins;
}

xm::Instrument bass() {
    static const double harmonics[] = {1.0, 0.55, 0.3, 0.17, 0.09, 0.05, 0.025};
    xm::Instrument ins = make("bass", synth::to_pcm16(render_cycle(harmonics, 7), PeakLevel), RelativeNoteLow);
    loop_whole(ins);
    ins.volumeEnvelope = {{{0, 64}, {8, 50}, {40, 34}}, 2};
    ins.fadeout = 0xC00;
    return ins;
}

xm::Instrument pad() {
    double harmonics[14];
    for (int n = 1; n <= 14; ++n) {
        const double rolloff = 1.0 + double(n * n) / 25.0; // soft low-pass near the 5th
        harmonics[n - 1] = 1.0 / (double(n) * rolloff);
    }
    xm::Instrument ins = make("pad", synth::to_pcm16(render_chorus(harmonics, 14), PeakLevel), RelativeNoteLow);
    loop_whole(ins);
    ins.volumeEnvelope = {{{0, 0}, {10, 42}, {24, 56}}, 2};
    ins.fadeout = 0x280;
    return ins;
}

xm::Instrument pluck() {
    Partial partials[10];
    for (int n = 1; n <= 10; ++n) {
        const double odd = (n % 2) ? 1.0 : 0.6;
        partials[n - 1] = {double(n), odd / double(n), 0.9 / (1.0 + 0.45 * double(n - 1))};
    }
    xm::Instrument ins =
        make("pluck", synth::to_pcm16(render_partials(partials, 10, BaseFrequency, 1.0, RateLow), PeakLevel),
             RelativeNoteLow);
    ins.fadeout = 0x800;
    return ins;
}

xm::Instrument kick() {
    const double seconds = 0.45;
    const size_t length = size_t(seconds * RateLow);
    std::vector<double> out(length);
    synth::Noise noise(0x6B1C4u);
    const double sweepFactor = synth::decay_factor(0.035, RateLow);
    const double bodyFactor = synth::decay_factor(0.17, RateLow);
    const double clickFactor = synth::decay_factor(0.003, RateLow);
    double sweep = 1.0, body = 1.0, click = 0.5, phase = 0.0;
    for (size_t i = 0; i < length; ++i) {
        // Slides from 166 Hz towards 46 Hz and passes about 90 Hz after 35 ms. Adding up the phase
        // sample by sample keeps the wave continuous while the frequency changes.
        const double frequency = 46.0 + 120.0 * sweep;
        out[i] = body * sine_turns(phase) + click * noise.next();
        phase += frequency / RateLow;
        if (phase >= 1.0) phase -= 1.0;
        sweep *= sweepFactor;
        body *= bodyFactor;
        click *= clickFactor;
    }
    synth::fade_out(out, seconds * FadeShare, RateLow);
    return make("kick", synth::to_pcm16(out, PeakLevel), RelativeNoteLow);
}

xm::Instrument snare() {
    const double seconds = 0.3;
    const size_t length = size_t(seconds * RateHigh);
    std::vector<double> out(length);
    synth::Noise noise(0x5A4E3u);
    HighPass hiss{0.92};
    const double toneFactor = synth::decay_factor(0.045, RateHigh);
    const double noiseFactor = synth::decay_factor(0.09, RateHigh);
    double tone = 0.7, rattle = 1.0, phaseA = 0.0, phaseB = 0.0;
    for (size_t i = 0; i < length; ++i) {
        out[i] = tone * (sine_turns(phaseA) + 0.5 * sine_turns(phaseB)) + rattle * hiss.run(noise.next());
        phaseA += 190.0 / RateHigh;
        phaseB += 335.0 / RateHigh;
        if (phaseA >= 1.0) phaseA -= 1.0;
        if (phaseB >= 1.0) phaseB -= 1.0;
        tone *= toneFactor;
        rattle *= noiseFactor;
    }
    synth::fade_out(out, seconds * FadeShare, RateHigh);
    xm::Instrument ins = make("snare", synth::to_pcm16(out, PeakLevel), RelativeNoteHigh);
    ins.sample.panning = 108; // a little left of the kick
    return ins;
}

xm::Instrument hat() {
    const double seconds = 0.15;
    const size_t length = size_t(seconds * RateHigh);
    std::vector<double> out(length);
    synth::Noise noise(0x4A7u);
    HighPass first{0.6}, second{0.6};
    const double factor = synth::decay_factor(0.03, RateHigh);
    double envelope = 1.0;
    for (size_t i = 0; i < length; ++i) {
        out[i] = envelope * second.run(first.run(noise.next()));
        envelope *= factor;
    }
    synth::fade_out(out, seconds * FadeShare, RateHigh);
    xm::Instrument ins = make("hat", synth::to_pcm16(out, PeakLevel), RelativeNoteHigh);
    ins.sample.panning = 176; // the drummer's right, the sleigh bells' left
    return ins;
}

xm::Instrument jingle() {
    // A shake: three bursts of little bells, each a cluster of high partials
    // with a touch of hiss.
    const double seconds = 0.4;
    const size_t length = size_t(seconds * RateHigh);
    std::vector<double> out(length, 0.0);
    synth::Noise noise(0x51E16u);
    HighPass hiss{0.7};
    static const double bellHz[] = {2890.0, 3710.0, 4580.0, 5930.0, 7120.0};
    static const double burstStart[] = {0.0, 0.032, 0.071};
    static const double burstLevel[] = {1.0, 0.7, 0.45};
    const double factor = synth::decay_factor(0.06, RateHigh);
    for (int b = 0; b < 3; ++b) {
        const size_t start = size_t(burstStart[b] * RateHigh);
        double envelope = burstLevel[b];
        double phases[5] = {0.11 * b, 0.37 * b, 0.59 * b, 0.23 * b, 0.81 * b};
        for (size_t i = start; i < length; ++i) {
            double ring = 0.0;
            for (int k = 0; k < 5; ++k) {
                ring += sine_turns(phases[k]);
                phases[k] += bellHz[k] / RateHigh;
                if (phases[k] >= 1.0) phases[k] -= 1.0;
            }
            out[i] += envelope * (0.25 * ring + 0.6 * hiss.run(noise.next()));
            envelope *= factor;
        }
    }
    synth::fade_out(out, seconds * FadeShare, RateHigh);
    xm::Instrument ins = make("jingle", synth::to_pcm16(out, PeakLevel), RelativeNoteHigh);
    ins.sample.panning = 88;
    return ins;
}

} // namespace

// The order is bound to InstrumentNumber: index i here is number i + 1 in the patterns. Moving a
// line without changing the enum makes the patterns play the wrong sounds.
std::vector<xm::Instrument> make_instruments() {
    std::vector<xm::Instrument> set;
    set.push_back(lead());
    set.push_back(bells());
    set.push_back(bass());
    set.push_back(pad());
    set.push_back(pluck());
    set.push_back(kick());
    set.push_back(snare());
    set.push_back(hat());
    set.push_back(jingle());
    return set;
}

} // namespace tune
