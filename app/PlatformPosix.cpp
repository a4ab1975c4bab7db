// Clocks and sleep on POSIX systems.

#include "app/Platform.h"

#include <errno.h>
#include <sys/time.h>
#include <time.h>

// Reads the system's date clock for times and the monotonic clock for pacing, which setting the
// date does not move.
ClockTime wall_clock() {
    timeval now;
    gettimeofday(&now, nullptr);
    ClockTime t;
    t.seconds = now.tv_sec;
    t.micros = now.tv_usec;
    return t;
}

double steady_seconds() {
    timespec now;
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

void sleep_seconds(double seconds) {
    // The negated test also catches NaN.
    if (!(seconds > 0)) return;
    timespec wait;
    wait.tv_sec = static_cast<time_t>(seconds);
    wait.tv_nsec = static_cast<long>((seconds - static_cast<double>(wait.tv_sec)) * 1e9);
    // After a signal, wait holds the time left, so the sleep resumes.
    while (nanosleep(&wait, &wait) != 0 && errno == EINTR) {}
}
