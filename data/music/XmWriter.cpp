// Checks a module and lays out its header, patterns and instruments as XM bytes.

#include "data/music/XmWriter.h"

#include <cstdio>
#include <string>

namespace xm {
namespace {

// Turns a module in memory into the bytes of an XM file. write_module first has check_module test
// the module against the format's limits, then appends the header, the patterns and the
// instruments to one byte vector through Bytes. The writers narrow values to 8 or 16 bits without
// looking at them again, so they rely on that check having run. A violation throws XmWriteError,
// and the caller then gets no bytes at all.
constexpr int HeaderSizeField = 276; // counted from offset 60: 20 bytes + order table
constexpr int PatternHeaderSize = 9;
constexpr int InstrumentHeaderSize = 263; // with samples: offset to the first sample header
constexpr int SampleHeaderSize = 40;
constexpr int ModuleNameWidth = 20;
constexpr int TrackerNameWidth = 20;
constexpr int InstrumentNameWidth = 22;
constexpr int SampleNameWidth = 22;
constexpr int NoteSlots = 96;
constexpr uint16_t Version = 0x0104;
constexpr uint16_t FlagLinearFrequencies = 1;
constexpr uint8_t SampleFlag16Bit = 0x10;
constexpr uint8_t EnvelopeOn = 1;
constexpr uint8_t EnvelopeSustain = 2;
constexpr int MaxSpeed = 31;
constexpr int MinTempo = 32;
constexpr int MaxTempo = 255;
constexpr int MaxFadeout = 0xFFF;
constexpr uint32_t MaxPackedPatternBytes = 0xFFFF;

// Formats that name one value leave b at 0, and snprintf ignores the surplus argument. Both values
// are ints, so callers cast sizes before passing them.
[[noreturn]] void fail(const char* fmt, int a, int b = 0) {
    char text[256];
    std::snprintf(text, sizeof text, fmt, a, b);
    throw XmWriteError(text);
}

// Appends little-endian values to a vector it only refers to, so that vector must outlive it.
// u16(0x1234) adds 0x34, then 0x12, whatever the machine's own byte order.
class Bytes {
public:
    explicit Bytes(std::vector<uint8_t>& out) : m_out(out) {}
    void u8(unsigned v) { m_out.push_back(uint8_t(v)); }
    void u16(unsigned v) {
        u8(v & 0xFF);
        u8((v >> 8) & 0xFF);
    }
    void u32(uint32_t v) {
        u16(v & 0xFFFF);
        u16(v >> 16);
    }
    // The field is exactly width bytes: a longer string is cut, a shorter one is filled with
    // zeros, and one that fills the field has no terminator.
    void text(const std::string& s, size_t width) {
        for (size_t i = 0; i < width; ++i) u8(i < s.size() ? uint8_t(s[i]) : 0);
    }
    void zeros(size_t count) { m_out.insert(m_out.end(), count, 0); }
    size_t size() const { return m_out.size(); }
    // Overwrites two bytes already written, for a size known only after the data behind it; at + 1
    // must lie within the vector.
    void patch16(size_t at, unsigned v) {
        m_out[at] = uint8_t(v & 0xFF);
        m_out[at + 1] = uint8_t((v >> 8) & 0xFF);
    }

private:
    std::vector<uint8_t>& m_out;
};

bool valid_volume_column(uint8_t v) {
    // 0x01..0x0F and 0x51..0x5F mean nothing in the volume column.
    if (v == 0) return true;
    if (v < 0x10) return false;
    return !(v > 0x50 && v < 0x60);
}

void check_module(const Module& m) {
    if (m.channels < 2 || m.channels > MaxChannels) fail("XM: %d channels; 2 to 32 fit", m.channels);
    if (m.orders.empty() || m.orders.size() > size_t(MaxOrders))
        fail("XM: %d orders; 1 to 256 fit", int(m.orders.size()));
    if (m.patterns.empty() || m.patterns.size() > size_t(MaxPatterns))
        fail("XM: %d patterns; 1 to 256 fit", int(m.patterns.size()));
    if (m.instruments.size() > size_t(MaxInstruments))
        fail("XM: %d instruments; at most 128 fit", int(m.instruments.size()));
    // Runs after the test for empty orders, so order 0 exists whenever this is reached.
    if (m.restartPosition < 0 || m.restartPosition >= int(m.orders.size()))
        fail("XM: restart position %d is not one of the %d orders", m.restartPosition, int(m.orders.size()));
    if (m.defaultSpeed < 1 || m.defaultSpeed > MaxSpeed) fail("XM: default speed %d; 1 to 31 fit", m.defaultSpeed);
    if (m.defaultTempo < MinTempo || m.defaultTempo > MaxTempo)
        fail("XM: default tempo %d; 32 to 255 fit", m.defaultTempo);
    for (size_t i = 0; i < m.orders.size(); ++i)
        if (m.orders[i] >= m.patterns.size())
            fail("XM: order %d names pattern %d, which does not exist", int(i), m.orders[i]);

    for (size_t p = 0; p < m.patterns.size(); ++p) {
        const Pattern& pattern = m.patterns[p];
        if (pattern.rows < 1 || pattern.rows > MaxRows)
            fail("XM: pattern %d has %d rows; 1 to 256 fit", int(p), pattern.rows);
        // write_pattern streams the cells with no row markers, so a wrong count would shift every
        // later cell into another channel or row.
        if (pattern.cells.size() != size_t(pattern.rows) * size_t(m.channels))
            fail("XM: pattern %d holds %d cells, not rows times channels", int(p), int(pattern.cells.size()));
        for (const Cell& c : pattern.cells) {
            if (c.note > NoteKeyOff) fail("XM: pattern %d has note value %d", int(p), c.note);
            // Instrument numbers are 1-based, so the count itself is valid, and 0 (none) passes
            // even in a module without instruments.
            if (c.instrument > m.instruments.size())
                fail("XM: pattern %d plays instrument %d, which does not exist", int(p), c.instrument);
            if (!valid_volume_column(c.volume)) fail("XM: pattern %d has volume column byte %d", int(p), c.volume);
        }
    }

    for (size_t i = 0; i < m.instruments.size(); ++i) {
        const Instrument& ins = m.instruments[i];
        const Sample& s = ins.sample;
        const int n = int(i) + 1;
        if (s.volume < 0 || s.volume > 64) fail("XM: instrument %d sample volume %d", n, s.volume);
        if (s.finetune < -128 || s.finetune > 127) fail("XM: instrument %d finetune %d", n, s.finetune);
        if (s.panning < 0 || s.panning > 255) fail("XM: instrument %d panning %d", n, s.panning);
        if (s.relativeNote < -96 || s.relativeNote > 95) fail("XM: instrument %d relative note %d", n, s.relativeNote);
        // Lengths go into the file as 32-bit byte counts, two per sample; this limit keeps the
        // doubled values, loop points included, in range.
        if (s.data.size() > 0x7FFFFFFF / 2) fail("XM: instrument %d sample too long", n);
        if (s.loop != LoopType::None) {
            if (s.loopLength == 0) fail("XM: instrument %d loops over no samples", n);
            // Comparing with what is left after loopStart avoids a 32-bit sum that could wrap, and
            // the first test keeps the subtraction from going below zero. With 100 samples, a loop
            // from 60 may be 40 long but not 41.
            if (s.loopStart > s.data.size() || s.loopLength > s.data.size() - s.loopStart)
                fail("XM: instrument %d loop ends past its %d samples", n, int(s.data.size()));
        }
        if (ins.fadeout < 0 || ins.fadeout > MaxFadeout) fail("XM: instrument %d fadeout %d", n, ins.fadeout);
        const Envelope& e = ins.volumeEnvelope;
        if (e.points.size() > size_t(MaxEnvelopePoints))
            fail("XM: instrument %d has %d envelope points; 12 fit", n, int(e.points.size()));
        for (size_t k = 0; k < e.points.size(); ++k) {
            if (e.points[k].value < 0 || e.points[k].value > 64)
                fail("XM: instrument %d envelope value %d", n, e.points[k].value);
            if (e.points[k].tick < 0 || e.points[k].tick > 0xFFFF)
                fail("XM: instrument %d envelope tick %d", n, e.points[k].tick);
            if (k > 0 && e.points[k].tick <= e.points[k - 1].tick)
                fail("XM: instrument %d envelope ticks do not rise at point %d", n, int(k));
        }
        // The cast to int keeps -1 (no sustain) valid. With an empty envelope, 0 is already
        // refused.
        if (e.sustainPoint >= int(e.points.size()))
            fail("XM: instrument %d sustain point %d is past the envelope", n, e.sustainPoint);
    }
}

void write_header(Bytes& out, const Module& m) {
    out.text("Extended Module: ", 17);
    out.text(m.name, ModuleNameWidth);
    out.u8(0x1A);
    out.text(m.tracker, TrackerNameWidth);
    out.u16(Version);
    out.u32(HeaderSizeField);
    out.u16(unsigned(m.orders.size()));
    out.u16(unsigned(m.restartPosition));
    out.u16(unsigned(m.channels));
    out.u16(unsigned(m.patterns.size()));
    out.u16(unsigned(m.instruments.size()));
    out.u16(FlagLinearFrequencies);
    out.u16(unsigned(m.defaultSpeed));
    out.u16(unsigned(m.defaultTempo));
    // The table always takes 256 bytes. With the size field's own 4 bytes and the eight 16-bit
    // fields before it, that makes the 276 of HeaderSizeField.
    for (int i = 0; i < MaxOrders; ++i) out.u8(i < int(m.orders.size()) ? m.orders[size_t(i)] : 0);
}

// A full cell is stored as five plain bytes, starting with its note. Any other cell starts with a
// mask whose top bit is set, which no note (at most 97) has, so a reader can tell the two apart.
// Note 49 with instrument 1 becomes 0x83, 49, 1, and an empty cell just 0x80. Fields left out read
// back as zero.
void write_cell(Bytes& out, const Cell& c) {
    if (c.note && c.instrument && c.volume && c.effect && c.param) {
        out.u8(c.note);
        out.u8(c.instrument);
        out.u8(c.volume);
        out.u8(c.effect);
        out.u8(c.param);
        return;
    }
    unsigned mask = 0x80;
    if (c.note) mask |= 0x01;
    if (c.instrument) mask |= 0x02;
    if (c.volume) mask |= 0x04;
    if (c.effect) mask |= 0x08;
    if (c.param) mask |= 0x10;
    out.u8(mask);
    if (c.note) out.u8(c.note);
    if (c.instrument) out.u8(c.instrument);
    if (c.volume) out.u8(c.volume);
    if (c.effect) out.u8(c.effect);
    if (c.param) out.u8(c.param);
}

void write_pattern(Bytes& out, const Pattern& p, int index) {
    out.u32(PatternHeaderSize);
    out.u8(0);
    out.u16(unsigned(p.rows));
    // The packed size isn't known until the cells are written, so its place is held with zero and
    // filled in below.
    const size_t sizeAt = out.size();
    out.u16(0);
    const size_t start = out.size();
    for (const Cell& c : p.cells) write_cell(out, c);
    const size_t packed = out.size() - start;
    // The size field has 16 bits. The largest grid check_module admits, 256 rows by 32 channels at
    // 5 bytes a cell, takes 40960; raising those limits could reach this one.
    if (packed > MaxPackedPatternBytes) fail("XM: pattern %d packs into %d bytes; 65535 fit", index, int(packed));
    out.patch16(sizeAt, unsigned(packed));
}

// Writes 12 tick and value pairs, 48 bytes, whatever the number of points; the count stored
// separately tells how many are real.
void write_envelope_points(Bytes& out, const Envelope& e) {
    for (int k = 0; k < MaxEnvelopePoints; ++k) {
        const bool used = k < int(e.points.size());
        out.u16(used ? unsigned(e.points[size_t(k)].tick) : 0);
        out.u16(used ? unsigned(e.points[size_t(k)].value) : 0);
    }
}

void write_instrument(Bytes& out, const Instrument& ins) {
    const size_t start = out.size();
    out.u32(InstrumentHeaderSize);
    out.text(ins.name, InstrumentNameWidth);
    out.u8(0);
    out.u16(1);
    out.u32(SampleHeaderSize);
    out.zeros(NoteSlots); // every note plays the one sample
    write_envelope_points(out, ins.volumeEnvelope);
    // The panning envelope: no points, and its count and type bytes below are zero too, so it
    // stays off.
    write_envelope_points(out, Envelope{});
    out.u8(unsigned(ins.volumeEnvelope.points.size()));
    out.u8(0);
    const int sustain = ins.volumeEnvelope.sustainPoint;
    // No sustain point is stored as 0, which is also a real index; the EnvelopeSustain flag below
    // tells the two apart.
    out.u8(sustain >= 0 ? unsigned(sustain) : 0);
    out.u8(0);
    out.u8(0);
    out.zeros(3); // panning sustain and loop points
    unsigned volumeType = 0;
    if (!ins.volumeEnvelope.points.empty()) volumeType |= EnvelopeOn;
    if (!ins.volumeEnvelope.points.empty() && sustain >= 0) volumeType |= EnvelopeSustain;
    out.u8(volumeType);
    out.u8(0);
    out.u8(unsigned(ins.vibratoType));
    out.u8(unsigned(ins.vibratoSweep));
    out.u8(unsigned(ins.vibratoDepth));
    out.u8(unsigned(ins.vibratoRate));
    out.u16(unsigned(ins.fadeout));
    // The fields above take 241 bytes, so 22 zeros follow. New fields must go before this line and
    // stay within 263 bytes in total, since the unsigned subtraction would otherwise wrap to a
    // huge count.
    out.zeros(InstrumentHeaderSize - (out.size() - start));

    const Sample& s = ins.sample;
    const bool looped = s.loop != LoopType::None;
    out.u32(uint32_t(s.data.size() * 2));
    // The file counts loop points in bytes: a loop from sample 100 over 50 samples is written as
    // 200 and 100.
    out.u32(looped ? s.loopStart * 2 : 0);
    out.u32(looped ? s.loopLength * 2 : 0);
    out.u8(unsigned(s.volume));
    // Negative values are stored as two's complement, so -1 becomes 0xFF.
    out.u8(unsigned(uint8_t(int8_t(s.finetune))));
    out.u8(unsigned(s.loop) | SampleFlag16Bit);
    out.u8(unsigned(s.panning));
    out.u8(unsigned(uint8_t(int8_t(s.relativeNote))));
    out.u8(0);
    out.text(s.name, SampleNameWidth);

    // Sample data: each value as its difference from the one before, wrapping.
    uint16_t previous = 0;
    // Samples 100, 300, -200 are written as 100, 200, 65036. The last is -500 modulo 65536, and a
    // reader's 16-bit running sum gets back to -200. Unsigned values make even a jump from -32768
    // to 32767 fit.
    for (int16_t value : s.data) {
        const uint16_t v = uint16_t(value);
        out.u16(uint16_t(v - previous));
        previous = v;
    }
}

} // namespace

// The order of the parts is fixed: the file has no table of offsets, so a reader finds each
// pattern and instrument by walking past the sizes of those before it.
std::vector<uint8_t> write_module(const Module& module) {
    check_module(module);
    std::vector<uint8_t> bytes;
    Bytes out(bytes);
    write_header(out, module);
    for (size_t p = 0; p < module.patterns.size(); ++p) write_pattern(out, module.patterns[p], int(p));
    for (const Instrument& ins : module.instruments) write_instrument(out, ins);
    return bytes;
}

} // namespace xm
