#pragma once

// Writes an in-memory module as an XM file.

#include <cstdint>
#include <vector>

#include "data/music/XmModule.h"
#include "data/GeneratorError.h"

namespace xm {

// Thrown when a module cannot be written as given: a value outside what the
// format holds, a reference to a missing pattern or instrument, a loop past
// the end of its sample.
struct XmWriteError : datagen::GeneratorError {
    using datagen::GeneratorError::GeneratorError;
};

// The whole file, version 0x0104, linear frequency table, 16-bit samples.
std::vector<uint8_t> write_module(const Module& module);

} // namespace xm
