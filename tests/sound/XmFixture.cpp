// Lays out the small XM test modules byte by byte.

#include "tests/sound/XmFixture.h"

#include <cstring>

namespace {

const int HeaderSize = 276;           // counted from offset 60
const int InstrumentHeaderSize = 263; // with samples
const int SampleHeaderSize = 40;
const int NoteC4 = 49;
const int SetSpeed = 0x0f; // Fxx

void put8(std::vector<uint8_t>& out, int v) { out.push_back(static_cast<uint8_t>(v)); }
void put16(std::vector<uint8_t>& out, int v) {
    put8(out, v & 0xff);
    put8(out, (v >> 8) & 0xff);
}
void put32(std::vector<uint8_t>& out, uint32_t v) {
    put16(out, v & 0xffff);
    put16(out, v >> 16);
}

void put_text(std::vector<uint8_t>& out, const char* text, size_t width) {
    size_t n = std::strlen(text);
    for (size_t i = 0; i < width; ++i) put8(out, i < n ? text[i] : 0);
}

void put_zeros(std::vector<uint8_t>& out, size_t count) { out.insert(out.end(), count, 0); }

} // namespace

std::vector<uint8_t> make_xm(const XmFixture& f) {
    std::vector<uint8_t> out;
    put_text(out, "Extended Module: ", 17);
    put_text(out, "fixture", 20);
    put8(out, 0x1a);
    put_text(out, "frimble tests", 20);
    put16(out, 0x0104);
    put32(out, HeaderSize);
    put16(out, f.orders);
    put16(out, f.restart);
    put16(out, f.channels);
    const bool quiet = f.quiet_from >= 0;
    put16(out, quiet ? 2 : 1); // patterns
    put16(out, 1);             // instruments
    put16(out, 1);             // linear frequency table
    put16(out, f.speed);
    put16(out, f.tempo);
    for (int order = 0; order < 256; ++order) // pattern 0, or the empty pattern 1
        put8(out, quiet && order >= f.quiet_from ? 1 : 0);

    // The pattern: a note on channel 0 at row 0, every other slot empty.
    std::vector<uint8_t> packed;
    for (int row = 0; row < f.rows; ++row) {
        for (int ch = 0; ch < f.channels; ++ch) {
            if (row == 0 && ch == 0) {
                put8(packed, 0x80 | 0x01 | 0x02); // note and instrument follow
                put8(packed, NoteC4);
                put8(packed, 1);
            } else if (row == 1 && ch == 1 && f.speed_change > 0) {
                put8(packed, 0x80 | 0x08 | 0x10); // effect type and parameter follow
                put8(packed, SetSpeed);
                put8(packed, f.speed_change);
            } else {
                put8(packed, 0x80);
            }
        }
    }
    put32(out, 9);
    put8(out, 0);
    put16(out, f.rows);
    put16(out, static_cast<int>(packed.size()));
    out.insert(out.end(), packed.begin(), packed.end());
    if (quiet) { // no data: every slot empty
        put32(out, 9);
        put8(out, 0);
        put16(out, f.rows);
        put16(out, 0);
    }

    // The instrument: one sample for every note, no envelopes.
    put32(out, InstrumentHeaderSize);
    put_text(out, "square", 22);
    put8(out, 0);
    put16(out, 1);
    put32(out, SampleHeaderSize);
    put_zeros(out, 96);      // every note plays sample 0
    put_zeros(out, 48 + 48); // envelopes
    put_zeros(out, 2 + 3 + 3 + 2 + 4);
    put16(out, 0); // fadeout
    put_zeros(out, 22);

    put32(out, f.wave_length);
    put32(out, 0);             // loop start
    put32(out, f.wave_length); // loop length
    put8(out, 64);             // volume
    put8(out, 0);              // finetune
    put8(out, 1);              // forward loop, 8-bit
    put8(out, 128);            // centre
    put8(out, 0);              // relative note
    put8(out, 0);
    put_text(out, "square", 22);

    // Delta-encoded square wave.
    int previous = 0;
    for (int i = 0; i < f.wave_length; ++i) {
        int value = i < f.wave_length / 2 ? f.amplitude : -f.amplitude;
        put8(out, (value - previous) & 0xff);
        previous = value;
    }
    return out;
}
