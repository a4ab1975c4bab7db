#pragma once

// Scores of melody and chords, and the arranger that turns them into XM patterns.

#include <string>
#include <vector>

#include "data/music/XmModule.h"
#include "data/GeneratorError.h"

// Turns short scores (a melody line and one chord per bar) into XM patterns
// with a full band: lead and its echoes, bass, a three-voice pad, broken
// chords and drums. Each section sets its own speed and tempo on the first
// row of every pattern, so playback can jump to any order and keep time.
//
// Melody text: tokens separated by blanks. A token is a pitch ("C5", "F#4",
// "Bb3") or "r" for a rest, optionally followed by ":n", its length in
// eighth notes; without it the previous length holds. "|" marks a bar line
// and must fall on one. Chord text: one token per bar ("C", "Am", "G7",
// "Fmaj7", "Dm7", "C6", "Gsus4", "Bdim"); "C,G7" splits a bar in two.

namespace tune {

// A score that does not add up: a bad pitch or chord, a melody longer or
// shorter than its chords, a pattern that would not fit.
struct ScoreError : datagen::GeneratorError {
    using datagen::GeneratorError::GeneratorError;
};

enum class Drums { Soft, Rock, Waltz, Sleigh };
enum class Bass { RootFifth, Bounce, Hold, Walk };
enum class Pad { Hold, Waltz, Offbeat };
enum class Arp { None, Eighths, Sixteenths };

struct Section {
    std::string name;
    int beatsPerBar = 4;
    int rowsPerBeat = 4; // 4 at speed 6, 8 at speed 3: a beat is 24 ticks
    int speed = 6;       // ticks per row
    int tempo = 125;     // BPM, which is then beats per minute
    int orders = 1;      // patterns the section is cut into
    std::string melody;
    std::string chords;
    int transpose = 0;      // semitones added to the melody
    int chordTranspose = 0; // semitones added to the chords
    int leadInstrument = 1;
    int leadVolume = 48;
    bool echo = false; // quiet bell copies of the melody, a dotted eighth and a
                       // dotted quarter late on either side
    Drums drums = Drums::Rock;
    Bass bass = Bass::RootFifth;
    Pad pad = Pad::Hold;
    Arp arp = Arp::None;
    bool fill = true; // a snare run in the last bar
};

// A section of this metre, speed, tempo and length with its score and every
// other field at its default; 8 rows a beat at speed 3, 4 at any other, so
// that a beat stays 24 ticks.
Section make_section(const char* name, int beatsPerBar, int speed, int tempo, int orders, const char* melody,
                     const char* chords);

struct Song {
    std::string name;
    int restartOrder = 0;
    int levelPercent = 100; // every note's volume scaled by this, at most 64: evens out tunes
    std::vector<Section> sections;
};

constexpr int SongChannels = 12;

// One pattern per order, in order; the instruments come from make_instruments.
xm::Module arrange(const Song& song);

} // namespace tune
