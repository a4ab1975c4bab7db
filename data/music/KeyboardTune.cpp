// The keyboard's demo medley, its phrases starting where the keyboard restarts it.

#include "data/music/Arranger.h"
#include "data/music/Carols.h"
#include "data/music/Instruments.h"
#include "data/music/Tunes.h"
#include "data/music/XmWriter.h"

namespace {

using namespace tune;

// A toy keyboard's demo medley. The keyboard restarts it at a phrase start
// (orders 0, 7, 16, 24, 38, 55) and hops every beat: 4 rows at speed 6,
// 8 rows at speed 3, so both speeds keep 24 ticks to the beat.
Song keyboard_song() {
    Song song;
    song.name = "PT-82 demo";
    song.restartOrder = 0;
    song.levelPercent = 118; // -17 LUFS as the game plays it, like the intro

    // Orders 0-6.
    Section deck = make_section("deck the halls", 4, 6, 132, 7, carols::DeckMelody, carols::DeckChords);
    deck.arp = Arp::Eighths;
    song.sections.push_back(deck);

    // Orders 7-15.
    Section wish = make_section("we wish you", 3, 3, 168, 9, carols::WishMelody, carols::WishChords);
    wish.transpose = 12;
    wish.leadInstrument = InstrumentBells;
    wish.leadVolume = 54;
    wish.echo = true;
    wish.drums = Drums::Waltz;
    wish.pad = Pad::Waltz;
    song.sections.push_back(wish);

    // Orders 16-23.
    Section chorus =
        make_section("jingle chorus", 4, 3, 150, 8, carols::JingleChorusMelody, carols::JingleChorusChords);
    chorus.drums = Drums::Sleigh;
    chorus.bass = Bass::Bounce;
    chorus.pad = Pad::Offbeat;
    chorus.echo = true;
    song.sections.push_back(chorus);

    // Orders 24-37: twice, the second time on bells over broken chords.
    Section king = make_section("wenceslas", 4, 6, 116, 7, carols::WenceslasMelody, carols::WenceslasChords);
    king.transpose = 12;
    king.bass = Bass::Walk;
    king.fill = false;
    song.sections.push_back(king);
    Section kingBells = king;
    kingBells.name = "wenceslas bells";
    kingBells.leadInstrument = InstrumentBells;
    kingBells.leadVolume = 56;
    kingBells.echo = true;
    kingBells.arp = Arp::Eighths;
    kingBells.fill = true;
    song.sections.push_back(kingBells);

    // Orders 38-54: Jingle Bells a tone higher, busy.
    Section verse =
        make_section("jingle verse in D", 4, 3, 144, 4, carols::JingleVerseFirstMelody, carols::JingleVerseFirstChords);
    verse.transpose = 2;
    verse.chordTranspose = 2;
    verse.echo = true;
    verse.bass = Bass::Walk;
    verse.arp = Arp::Sixteenths;
    verse.fill = false;
    song.sections.push_back(verse);
    Section verseEnd = verse;
    verseEnd.name = "jingle verse in D, second half";
    verseEnd.melody = carols::JingleVerseSecondMelody;
    verseEnd.chords = carols::JingleVerseSecondChords;
    verseEnd.fill = true;
    song.sections.push_back(verseEnd);
    Section chorusD =
        make_section("jingle chorus in D", 4, 3, 144, 9, carols::JingleChorusMelody, carols::JingleChorusChords);
    chorusD.transpose = 2;
    chorusD.chordTranspose = 2;
    chorusD.echo = true;
    chorusD.drums = Drums::Sleigh;
    chorusD.bass = Bass::Bounce;
    chorusD.pad = Pad::Offbeat;
    chorusD.arp = Arp::Sixteenths;
    song.sections.push_back(chorusD);

    // Orders 55-60, then round again.
    Section silent = make_section("silent night", 3, 6, 96, 6, carols::SilentMelody, carols::SilentChords);
    silent.transpose = 12;
    silent.leadInstrument = InstrumentBells;
    silent.leadVolume = 56;
    silent.echo = true;
    silent.drums = Drums::Soft;
    silent.bass = Bass::Hold;
    silent.fill = false;
    song.sections.push_back(silent);
    return song;
}

} // namespace

std::vector<uint8_t> keyboard_tune_xm() { return xm::write_module(arrange(keyboard_song())); }
