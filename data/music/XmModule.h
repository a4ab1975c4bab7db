#pragma once

// An XM module in memory: patterns, instruments, samples and envelopes.

#include <cstdint>
#include <string>
#include <vector>

// An Extended Module held in memory the way the writer lays it out: one
// sample per instrument, unpacked pattern cells, everything already in the
// file's own units (notes 1..96, volumes 0..64, loop points in samples).

namespace xm {

constexpr int NoteKeyOff = 97; // the note value that releases a playing note
constexpr int MaxNote = 96;    // B-7
constexpr int MaxChannels = 32;
constexpr int MaxOrders = 256;
constexpr int MaxPatterns = 256;
constexpr int MaxInstruments = 128;
constexpr int MaxRows = 256;
constexpr int MaxEnvelopePoints = 12;

constexpr uint8_t EffectArpeggio = 0x00;
constexpr uint8_t EffectSetPanning = 0x08;
constexpr uint8_t EffectSetVolume = 0x0C;
constexpr uint8_t EffectSpeedTempo = 0x0F; // < 0x20 ticks per row, >= 0x20 BPM

enum class LoopType : uint8_t { None = 0, Forward = 1, PingPong = 2 };

struct Sample {
    std::string name;
    std::vector<int16_t> data; // always written as 16-bit
    uint32_t loopStart = 0;    // in samples
    uint32_t loopLength = 0;   // in samples; 0 with LoopType::None
    LoopType loop = LoopType::None;
    int volume = 64;      // 0..64
    int finetune = 0;     // -128..127, 1/128 semitone
    int panning = 128;    // 0..255
    int relativeNote = 0; // semitones, -96..95
};

struct EnvelopePoint {
    int tick = 0;
    int value = 0; // 0..64
};

struct Envelope {
    std::vector<EnvelopePoint> points; // empty: envelope off
    int sustainPoint = -1;             // index into points, -1 for none
};

struct Instrument {
    std::string name;
    Sample sample;
    Envelope volumeEnvelope;
    int fadeout = 0;     // 0..0xFFF, volume lost per tick after key-off
    int vibratoType = 0; // 0 sine, 1 square, 2 ramp down, 3 ramp up
    int vibratoSweep = 0;
    int vibratoDepth = 0;
    int vibratoRate = 0;
};

struct Cell {
    uint8_t note = 0;       // 0 none, 1..96, NoteKeyOff
    uint8_t instrument = 0; // 0 none, 1..128
    uint8_t volume = 0;     // volume column byte: 0 none, 0x10..0x50 set volume
    uint8_t effect = 0;
    uint8_t param = 0;

    bool empty() const { return !note && !instrument && !volume && !effect && !param; }
};

// Volume column byte that sets a note's volume (0..64).
inline uint8_t volume_column(int volume) { return uint8_t(0x10 + volume); }

struct Pattern {
    int rows = 64;
    std::vector<Cell> cells; // rows * channel count, row after row

    Pattern() = default;
    Pattern(int rowCount, int channels) : rows(rowCount), cells(size_t(rowCount) * channels) {}
    Cell& at(int row, int channel, int channels) { return cells[size_t(row) * channels + channel]; }
    const Cell& at(int row, int channel, int channels) const { return cells[size_t(row) * channels + channel]; }
};

struct Module {
    std::string name;
    std::string tracker = "frimble datagen";
    int channels = 8;
    int restartPosition = 0;
    int defaultSpeed = 6;        // ticks per row
    int defaultTempo = 125;      // BPM
    std::vector<uint8_t> orders; // pattern number at each order
    std::vector<Pattern> patterns;
    std::vector<Instrument> instruments;
};

} // namespace xm
