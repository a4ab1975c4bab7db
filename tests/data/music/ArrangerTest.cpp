// Tests of the arranger: rows, echoes, orders and the scores it refuses.

#include <functional>

#include <gtest/gtest.h>

#include "data/music/Arranger.h"
#include "data/music/Instruments.h"
#include "data/music/XmWriter.h"
#include "tests/data/music/ModuleProbe.h"

namespace {

// A length stays in force until another is given, so C5:2 D5 r E5 is four times two eighths,
// exactly one 4/4 bar. At four rows a beat that makes 16 rows.
tune::Section one_bar() {
    tune::Section s;
    s.name = "probe";
    s.beatsPerBar = 4;
    s.rowsPerBeat = 4;
    s.speed = 6;
    s.tempo = 120;
    s.orders = 1;
    s.melody = "C5:2 D5 r E5";
    s.chords = "C";
    return s;
}

std::string cell(openmpt::module& m, int pattern, int row, int channel) {
    std::string text;
    // Joins the cell's fields from note to parameter. The note comes first, which is why callers
    // cut off the leading two or three characters.
    for (int c = openmpt::module::command_note; c <= openmpt::module::command_parameter; ++c)
        text += m.format_pattern_row_channel_command(pattern, row, channel, c);
    return text;
}

// The written file, read back by libopenmpt: the melody on the lead channel
// at two rows an eighth, the rest as a key-off, the speed and tempo on row 0
// and the band under it.
TEST(Arranger, PlacesTheMelodyAndTheBandOnTheRows) {
    tune::Song song;
    song.name = "probe";
    song.sections.push_back(one_bar());
    const LoadedModule loaded = load_module(xm::write_module(tune::arrange(song)));
    EXPECT_EQ("", loaded.warnings);
    openmpt::module& m = *loaded.module;
    ASSERT_EQ(1, m.get_num_patterns());
    ASSERT_EQ(16, m.get_pattern_num_rows(0));
    ASSERT_EQ(tune::SongChannels, m.get_num_channels());

    // MIDI C5 (72) is XM note 61, C-5 in FastTracker, C-6 in libopenmpt's naming.
    EXPECT_EQ("C-6", cell(m, 0, 0, 0).substr(0, 3));
    EXPECT_EQ("D-6", cell(m, 0, 4, 0).substr(0, 3));
    EXPECT_EQ("==", cell(m, 0, 8, 0).substr(0, 2));
    EXPECT_EQ("E-6", cell(m, 0, 12, 0).substr(0, 3));
    for (int row : {1, 2, 3, 5, 9, 13, 15}) EXPECT_EQ("...", cell(m, 0, row, 0).substr(0, 3)) << "row " << row;

    std::string speedAndTempo;
    for (int c = 0; c < tune::SongChannels; ++c) {
        using M = openmpt::module;
        if (m.format_pattern_row_channel_command(0, 0, c, M::command_effect) == "F")
            speedAndTempo += m.format_pattern_row_channel_command(0, 0, c, M::command_parameter) + " ";
    }
    EXPECT_EQ("06 78 ", speedAndTempo); // speed 6, then tempo 120

    // The bass plays the root in octave 2 on the downbeat; the pad holds the triad.
    EXPECT_EQ("C-3", cell(m, 0, 0, 2).substr(0, 3));
    std::string pad;
    for (int c = 3; c < 6; ++c) pad += cell(m, 0, 0, c).substr(0, 3) + " ";
    EXPECT_EQ("G-4 C-5 E-5 ", pad);
}

// The melody's echoes: a dotted eighth late on the left, then a dotted
// quarter late and quieter on the right, in place of a room's reverb.
TEST(Arranger, EchoesTheMelodyLeftThenLaterAndQuieterRight) {
    tune::Section s = one_bar();
    s.echo = true;
    s.melody = "C5:8";
    tune::Song song;
    song.sections.push_back(s);
    const xm::Module m = tune::arrange(song);
    const int channels = tune::SongChannels;
    const xm::Pattern& p = m.patterns[0];
    struct Copy {
        int row;
        int channel = -1;
        const xm::Cell* cell = nullptr;
    };
    Copy copies[2] = {{3}, {6}}; // rows at four rows a beat
    for (Copy& copy : copies)
        for (int c = 1; c < channels; ++c) {
            const xm::Cell& cell = p.at(copy.row, c, channels);
            if (cell.note == 73 && cell.instrument == tune::InstrumentBells) { // C-6, an octave up
                copy.channel = c;
                copy.cell = &cell;
            }
        }
    ASSERT_NE(nullptr, copies[0].cell) << "no echo";
    ASSERT_NE(nullptr, copies[1].cell) << "no late echo";
    EXPECT_NE(copies[0].channel, copies[1].channel);
    const xm::Cell& echo = *copies[0].cell;
    const xm::Cell& late = *copies[1].cell;
    ASSERT_EQ(xm::EffectSetPanning, echo.effect);
    ASSERT_EQ(xm::EffectSetPanning, late.effect);
    EXPECT_LT(echo.param, 96);
    EXPECT_GT(late.param, 160);
    EXPECT_LT(late.volume, echo.volume);
    EXPECT_LT(echo.volume, xm::volume_column(s.leadVolume));
}

TEST(Arranger, CutsASectionIntoItsOrders) {
    tune::Section s = one_bar();
    s.melody = "C5:8 | D5:8 | E5:8";
    s.chords = "C | F | G";
    // Three bars do not divide evenly by two orders: the first gets one bar and the second gets
    // two. With two sections that makes four patterns, and the equal sections do not share theirs.
    s.orders = 2;
    tune::Song song;
    song.sections = {s, s};
    const xm::Module m = tune::arrange(song);
    ASSERT_EQ(4u, m.patterns.size());
    ASSERT_EQ(4u, m.orders.size());
    EXPECT_EQ(16, m.patterns[0].rows); // bar 0
    EXPECT_EQ(32, m.patterns[1].rows); // bars 1 and 2
    for (size_t i = 0; i < m.orders.size(); ++i) EXPECT_EQ(i, m.orders[i]);
}

TEST(Arranger, RejectsScoresThatDoNotAddUp) {
    struct Case {
        const char* what;
        std::function<void(tune::Section&)> spoil;
    };
    const Case cases[] = {
        {"melody one eighth short", [](tune::Section& s) { s.melody = "C5:2 D5 E5 F5:1"; }},
        {"melody one eighth long", [](tune::Section& s) { s.melody = "C5:2 D5 E5 F5:3"; }},
        {"bar line inside a bar", [](tune::Section& s) { s.melody = "C5:3 | D5:5"; }},
        {"unknown pitch", [](tune::Section& s) { s.melody = "H5:8"; }},
        {"octave missing", [](tune::Section& s) { s.melody = "C:8"; }},
        {"zero length", [](tune::Section& s) { s.melody = "C5:0 C5:8"; }},
        {"unknown chord", [](tune::Section& s) { s.chords = "Cmaj9"; }},
        {"no chords", [](tune::Section& s) { s.chords = ""; }},
        {"more orders than bars", [](tune::Section& s) { s.orders = 2; }},
        {"5/4 bar",
         [](tune::Section& s) {
             s.beatsPerBar = 5;
             s.melody = "C5:10";
         }},
        {"pitch above the XM range",
         [](tune::Section& s) {
             s.melody = "C8:8";
             s.transpose = 12;
         }},
        {"pattern over 256 rows",
         [](tune::Section& s) {
             s.rowsPerBeat = 8;
             // nine bars of 32 rows in one order
             s.melody = "C5:8 | C5:8 | C5:8 | C5:8 | C5:8 | C5:8 | C5:8 | C5:8 | C5:8";
             s.chords = "C C C C C C C C C";
         }},
    };
    for (const Case& c : cases) {
        tune::Section s = one_bar();
        c.spoil(s);
        tune::Song song;
        song.sections.push_back(s);
        EXPECT_THROW(tune::arrange(song), tune::ScoreError) << c.what;
    }
}

} // namespace
