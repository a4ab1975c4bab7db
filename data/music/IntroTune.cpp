// The intro tune's song: a waltz it never plays, then Jingle Bells from order 10.

#include "data/music/Arranger.h"
#include "data/music/Carols.h"
#include "data/music/Instruments.h"
#include "data/music/Tunes.h"
#include "data/music/XmWriter.h"

namespace {

using namespace tune;

// Orders 0 to 9 are a waltz the intro never reaches; it jumps straight to
// order 10, where Jingle Bells begins. The intro lasts some 25 seconds at 60
// frames a second, so the chorus comes early: half a verse (orders 10 and 11,
// 13 seconds), the chorus (12 to 15), the verse's other half (16 and 17) and
// the chorus on bells (18 to 21), 80 seconds in all for slower machines.
// Sleigh bells ring on every beat throughout.
Song intro_song() {
    Song song;
    song.name = "frimble intro";
    song.restartOrder = 0;
    song.levelPercent = 107; // -17 LUFS as the game plays it

    Section wish = make_section("we wish you", 3, 6, 152, 10, carols::WishMelody, carols::WishChords);
    wish.transpose = 12;
    wish.leadInstrument = InstrumentBells;
    wish.leadVolume = 54;
    wish.echo = true;
    wish.drums = Drums::Waltz;
    wish.bass = Bass::RootFifth;
    wish.pad = Pad::Waltz;
    song.sections.push_back(wish);

    Section verse =
        make_section("jingle verse", 4, 6, 144, 2, carols::JingleVerseFirstMelody, carols::JingleVerseFirstChords);
    verse.leadInstrument = InstrumentLead;
    verse.leadVolume = 48;
    verse.echo = true;
    verse.drums = Drums::Sleigh;
    verse.bass = Bass::Walk;
    verse.pad = Pad::Hold;
    verse.arp = Arp::Eighths;
    song.sections.push_back(verse);

    Section chorus = verse;
    chorus.name = "jingle chorus";
    chorus.orders = 4;
    chorus.melody = carols::JingleChorusMelody;
    chorus.chords = carols::JingleChorusChords;
    chorus.bass = Bass::Bounce;
    chorus.pad = Pad::Offbeat;
    chorus.arp = Arp::None;
    song.sections.push_back(chorus);

    Section verseAgain = verse;
    verseAgain.name = "jingle verse again";
    verseAgain.melody = carols::JingleVerseSecondMelody;
    verseAgain.chords = carols::JingleVerseSecondChords;
    song.sections.push_back(verseAgain);

    Section chorusBells = chorus;
    chorusBells.name = "jingle chorus on bells";
    chorusBells.leadInstrument = InstrumentBells;
    chorusBells.leadVolume = 54;
    chorusBells.arp = Arp::Eighths;
    song.sections.push_back(chorusBells);
    return song;
}

} // namespace

std::vector<uint8_t> intro_tune_xm() { return xm::write_module(arrange(intro_song())); }
