/*
 * Describes the intro's music as three sections, has arrange() turn them into a module and returns
 * the bytes of the XM file. The sections follow each other in the order they are added, so their
 * order counts fix where each one begins: the verse at 10, the chorus at 10 + 4 = 14.
 */
#include "data/music/Arranger.h"
#include "data/music/Carols.h"
#include "data/music/Instruments.h"
#include "data/music/Tunes.h"
#include "data/music/XmWriter.h"

namespace {

using namespace tune;

// Orders 0 to 9 are a waltz the intro never reaches; it jumps straight to
// order 10, where Jingle Bells begins, and needs 45 seconds from there.
Song intro_song() {
    Song song;
    song.name = "frimble intro";
    song.restartOrder = 0;

    Section wish;
    wish.name = "we wish you";
    wish.beatsPerBar = 3;
    wish.rowsPerBeat = 4;
    wish.speed = 6;
    wish.tempo = 152;
    // Has to stay 10, or the verse no longer begins at the order the intro jumps to.
    wish.orders = 10;
    wish.melody = carols::WishMelody;
    wish.chords = carols::WishChords;
    wish.transpose = 12;
    wish.leadInstrument = InstrumentBells;
    wish.leadVolume = 54;
    wish.echo = true;
    wish.drums = Drums::Waltz;
    wish.bass = Bass::RootFifth;
    wish.pad = Pad::Waltz;
    song.sections.push_back(wish);

    Section verse;
    verse.name = "jingle verse";
    verse.beatsPerBar = 4;
    verse.rowsPerBeat = 4;
    verse.speed = 6;
    // A beat is 4 rows of 6 ticks and a tick lasts 2.5 / tempo seconds, so the tempo reads
    // directly as beats per minute.
    verse.tempo = 144;
    verse.orders = 4;
    verse.melody = carols::JingleVerseMelody;
    verse.chords = carols::JingleVerseChords;
    verse.leadInstrument = InstrumentLead;
    verse.leadVolume = 48;
    verse.echo = true;
    verse.drums = Drums::Rock;
    verse.bass = Bass::Walk;
    verse.pad = Pad::Hold;
    verse.arp = Arp::Eighths;
    song.sections.push_back(verse);

    // Copied once verse is complete, so speed, tempo, lead, echo and order count carry over.
    Section chorus = verse;
    chorus.name = "jingle chorus";
    chorus.melody = carols::JingleChorusMelody;
    chorus.chords = carols::JingleChorusChords;
    chorus.drums = Drums::Sleigh;
    chorus.bass = Bass::Bounce;
    chorus.pad = Pad::Offbeat;
    chorus.arp = Arp::None;
    song.sections.push_back(chorus);
    return song;
}

} // namespace

std::vector<uint8_t> intro_tune_xm() {
    return xm::write_module(arrange(intro_song()));
}
