#pragma once

// One note of one instrument of the tunes' set, held for a whole pattern, as XM bytes.

#include <cstdint>
#include <vector>

#include "data/music/Instruments.h"
#include "data/music/XmWriter.h"

inline std::vector<uint8_t> note_module(int instrument, uint8_t note) {
    constexpr int Channels = 2;
    constexpr int Rows = 64;
    constexpr int FullVolume = 64;
    xm::Module module;
    module.channels = Channels;
    module.orders = {0};
    module.patterns.push_back(xm::Pattern(Rows, Channels));
    module.patterns[0].at(0, 0, Channels) = {note, uint8_t(instrument), xm::volume_column(FullVolume), 0, 0};
    module.instruments = tune::make_instruments();
    return xm::write_module(module);
}
