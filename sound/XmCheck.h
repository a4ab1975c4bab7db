#pragma once

// Checking that an XM module in memory is not cut short.

#include <cstddef>
#include <cstdint>

// False when data is an XM module whose patterns, instruments or sample
// data run past its end. Anything that is not a version 1.04 XM passes, for
// libopenmpt to judge.
bool xm_is_complete(const uint8_t* data, size_t size);
