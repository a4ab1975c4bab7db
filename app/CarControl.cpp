// The demand steps of partial travel, and the test for a hard landing.

#include "app/CarControl.h"

namespace {
constexpr float FullTravel = 1.0f;
constexpr float HardFallSpeed = 10.0f; // units per second
constexpr float StoppedShare = 0.5f;   // of the fall speed left after the frame
} // namespace

float demand_step(float current, float travel, float step, float bound, float floor) {
    if (travel >= FullTravel) return step;
    const float ceiling = floor + travel * (bound - floor);
    if (current > ceiling) return ceiling - current;
    return step;
}

bool hard_landing(float fall_before, float fall_after) {
    return fall_before >= HardFallSpeed && fall_after < fall_before * StoppedShare;
}
