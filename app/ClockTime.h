#pragma once

// Wall-clock time values and the arithmetic the play timer does on them.

#include <cstdint>

// Whole seconds and microseconds; the microseconds stay within 0 to 999999.
struct ClockTime {
    int64_t seconds = 0;
    int64_t micros = 0;
};

// later - earlier in seconds, taken in double precision and kept as float.
float seconds_between(const ClockTime& later, const ClockTime& earlier);

// later - earlier as a time value, borrowing a second where needed.
ClockTime clock_difference(const ClockTime& later, const ClockTime& earlier);

// t + d, carrying a second where needed.
ClockTime clock_sum(const ClockTime& t, const ClockTime& d);
