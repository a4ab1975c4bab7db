#pragma once

// The instrument numbers the patterns use and the set that renders them.

#include <vector>

#include "data/music/XmModule.h"

// The synthesised instrument set both tunes share. The numbers are the XM
// instrument numbers the patterns use (1-based, in the order of the list).

namespace tune {

enum InstrumentNumber {
    InstrumentLead = 1, // soft chorused lead with a slow vibrato
    InstrumentBells,    // celesta-like bell, inharmonic partials, rings out
    InstrumentBass,     // warm plucked bass
    InstrumentPad,      // three detuned saw-like voices, slow attack
    InstrumentPluck,    // harp-like pluck for broken chords and stabs
    InstrumentKick,
    InstrumentSnare,
    InstrumentHat,
    InstrumentJingle, // sleigh bells
    InstrumentCount = InstrumentJingle
};

// Every pitched instrument is tuned so that C-4 sounds at 16726 / 64 Hz
// (261.3 Hz, middle C); the drums sound as rendered when played at C-4.
std::vector<xm::Instrument> make_instruments();

} // namespace tune
