#pragma once

namespace mirel {

// Byte orders of sources and sinks. Any other value makes the typed reads and
// writes do nothing.
enum : int {
    LittleEndian = 0,
    BigEndian = 1,
};

} // namespace mirel
