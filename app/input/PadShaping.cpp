// The radial dead zone of the stick and the threshold of the triggers.

#include "app/input/PadShaping.h"

#include <cmath>

namespace {
constexpr float StickFull = 32767.0f;
constexpr float TriggerFull = 32767.0f;
} // namespace

float stick_x(int16_t raw_x, int16_t raw_y) {
    // -32768 reaches a hair past full travel: both ends count as full.
    const float x = raw_x / StickFull;
    const float y = raw_y / StickFull;
    const float length = std::sqrt(x * x + y * y);
    if (length <= StickDeadZone) return 0;
    float travel = (length - StickDeadZone) / (1 - StickDeadZone);
    if (travel > 1) travel = 1;
    const float result = x / length * travel;
    if (result > 1) return 1;
    if (result < -1) return -1;
    return result;
}

float trigger_travel(int16_t raw) {
    const float t = raw / TriggerFull;
    if (t <= TriggerThreshold) return 0;
    const float travel = (t - TriggerThreshold) / (1 - TriggerThreshold);
    return travel > 1 ? 1 : travel;
}
