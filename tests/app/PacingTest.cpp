// The frame pacer against the steady clock.

#include <chrono>
#include <thread>

#include <gtest/gtest.h>

#include "app/FramePacer.h"

namespace {

double seconds_for(FramePacer& pacer, int frames, int work_ms = 0) {
    auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < frames; i++) {
        if (work_ms) std::this_thread::sleep_for(std::chrono::milliseconds(work_ms));
        pacer.wait();
    }
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

} // namespace

TEST(FramePacer, HoldsFastFramesToTheirPeriod) {
    FramePacer pacer(0.02);
    // The first frame starts the clock; the next 10 wait for their slots.
    double t = seconds_for(pacer, 11);
    EXPECT_GE(t, 0.195);
    EXPECT_LT(t, 0.6); // not twice the periods, even on a busy machine
}

TEST(FramePacer, UnpacedNeverWaits) {
    FramePacer pacer(0);
    EXPECT_LT(seconds_for(pacer, 1000), 0.05);
}

// After one long frame the next frames keep their own pace instead of
// rushing to make up for it.
TEST(FramePacer, ALateFrameIsNotMadeUpFor) {
    FramePacer pacer(0.02);
    pacer.wait();
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    pacer.wait();
    double t = seconds_for(pacer, 3);
    EXPECT_GE(t, 0.058);
}
