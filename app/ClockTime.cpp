// Differences of clock readings, in seconds or as whole seconds and microseconds.

#include "app/ClockTime.h"

namespace {
// Subtracts and adds clock readings held as whole seconds and microseconds. One borrow or carry is
// enough to bring the result back into 0 to 999999, provided both inputs are in that range.
constexpr int64_t MicrosPerSecond = 1000000;
}

float seconds_between(const ClockTime& later, const ClockTime& earlier) {
    double a = static_cast<double>(later.seconds) + static_cast<double>(later.micros) / 1000000.0;
    double b = static_cast<double>(earlier.seconds) + static_cast<double>(earlier.micros) / 1000000.0;
    // The large second counts cancel in double, before float could round away the fraction.
    return static_cast<float>(a - b);
}

ClockTime clock_difference(const ClockTime& later, const ClockTime& earlier) {
    ClockTime d;
    d.seconds = later.seconds - earlier.seconds;
    d.micros = later.micros - earlier.micros;
    // 5 s 200000 less 3 s 700000 gives 2 s -500000, which becomes 1 s 500000.
    if (d.micros < 0) {
        d.micros += MicrosPerSecond;
        d.seconds -= 1;
    }
    return d;
}

ClockTime clock_sum(const ClockTime& t, const ClockTime& d) {
    ClockTime s;
    s.seconds = t.seconds + d.seconds;
    s.micros = t.micros + d.micros;
    if (s.micros >= MicrosPerSecond) {
        s.micros -= MicrosPerSecond;
        s.seconds += 1;
    }
    return s;
}
