#pragma once

// Small XM modules built in memory for the sound tests.

#include <cstdint>
#include <vector>

// Small XM modules built in memory for the sound tests: one instrument with a
// looped square wave, and a sustained note at the top of every pattern, so a
// playing module is never silent and its timing is set by the header alone.
struct XmFixture {
    int channels = 2;
    int speed = 6;        // ticks per row
    int tempo = 125;      // BPM; a tick lasts 2.5 / tempo seconds
    int rows = 16;        // rows in the one pattern
    int orders = 12;      // length of the order table, every order playing pattern 0
    int restart = 0;      // order the song loops back to
    int amplitude = 100;  // peak of the 8-bit square wave, 1..127
    int wave_length = 32; // bytes of the single-cycle wave; 32 is in tune
    int speed_change = 0; // when set, an Fxx on row 1 switches to this speed
    int quiet_from = -1;  // when set, orders from this one on play an empty pattern

    // Seconds one row lasts.
    double row_seconds() const { return speed * 2.5 / tempo; }
};

std::vector<uint8_t> make_xm(const XmFixture& fixture);
