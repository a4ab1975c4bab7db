// Clocks and sleep on Windows: the performance counter and Sleep.

#include "app/Platform.h"

#include <windows.h>

namespace {

constexpr int64_t MicrosPerSecond = 1000000;
constexpr UINT TimerPeriod = 1; // milliseconds

// Counts per second; read once, on the first clock reading.
int64_t counter_frequency() {
    static const int64_t frequency = [] {
        LARGE_INTEGER f;
        QueryPerformanceFrequency(&f);
        return f.QuadPart;
    }();
    return frequency;
}

int64_t counter_now() {
    LARGE_INTEGER count;
    QueryPerformanceCounter(&count);
    return count.QuadPart;
}

} // namespace

// The counter as whole seconds and microseconds, so that the play timer's
// arithmetic is the same on both systems.
ClockTime wall_clock() {
    const int64_t count = counter_now();
    const int64_t frequency = counter_frequency();
    ClockTime t;
    t.seconds = count / frequency;
    t.micros = count % frequency * MicrosPerSecond / frequency;
    return t;
}

double steady_seconds() { return static_cast<double>(counter_now()) / static_cast<double>(counter_frequency()); }

// Sleep counts in scheduler ticks of about 15.6 ms unless asked for finer
// ones, which would make 60 frames a second come out nearer 30.
void sleep_seconds(double seconds) {
    if (!(seconds > 0)) return;
    static const bool fine_ticks = timeBeginPeriod(TimerPeriod) == TIMERR_NOERROR;
    static_cast<void>(fine_ticks);
    Sleep(static_cast<DWORD>(seconds * 1000.0));
}
