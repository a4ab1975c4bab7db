// Clocks and sleep on Windows, on the performance counter.

#include "app/Platform.h"

#include <windows.h>

namespace {

LONGLONG counter_frequency() {
    static LONGLONG frequency = 0;
    if (!frequency) {
        LARGE_INTEGER f;
        QueryPerformanceFrequency(&f);
        frequency = f.QuadPart;
    }
    return frequency;
}

LONGLONG counter_now() {
    LARGE_INTEGER now;
    QueryPerformanceCounter(&now);
    return now.QuadPart;
}

} // namespace

ClockTime wall_clock() {
    const LONGLONG frequency = counter_frequency();
    const LONGLONG count = counter_now();
    ClockTime t;
    t.seconds = count / frequency;
    t.micros = (count % frequency) * 1000000 / frequency;
    return t;
}

double steady_seconds() { return static_cast<double>(counter_now()) / static_cast<double>(counter_frequency()); }

void sleep_seconds(double seconds) {
    if (!(seconds > 0)) return;
    Sleep(static_cast<DWORD>(seconds * 1000.0));
}
