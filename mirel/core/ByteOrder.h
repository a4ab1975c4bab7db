#pragma once

// The byte orders a source or sink reads and writes its typed values in.

namespace mirel {

// Byte orders of sources and sinks. Any other value makes the typed reads and
// writes do nothing.
enum : int {
    LittleEndian = 0,
    BigEndian = 1,
};

} // namespace mirel
