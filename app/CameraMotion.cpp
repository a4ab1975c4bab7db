// The camera keys' mode changes and the easing step of the near, far and chase cameras.

#include "app/CameraMotion.h"

#include "assets/SceneShapes.h"

namespace {

// Keys or next_camera choose a mode and sub-mode, update_camera moves the eye part of the way to
// that mode's goal, and view_eye derives the eye to draw from. The sub-mode is the shared state:
// select_camera counts it up without a bound, and update_camera brings it back to 0 before it
// indexes a table. The target is written after the eye has moved, so the near and chase goals use
// the target left by the step before.
constexpr int NearSubModes = 2;
constexpr int FarSubModes = 4;
constexpr float GoalEase = 0.05f; // of the way to the goal per step
constexpr float ChaseEase = 0.025f;
constexpr float ChaseHeight = 2.0f;        // above the car
// Compared with a squared distance, which saves a square root: 4 * 4 = 16.
constexpr float ChaseRangeSquared = 16.0f; // the chase eye rests within 4 units

const float NearOffsets[NearSubModes][3] = {{0, 8, 16}, {0, 4, 8}};
// Four corners of a square at height 32, in order, so each sub-mode is a quarter turn from the
// last.
const float FarPoints[FarSubModes][3] = {{32, 32, 32}, {-32, 32, 32}, {-32, 32, -32}, {32, 32, -32}};

// The room's inside less the margin: x, y and z bounds.
const float ViewLow[3] = {static_cast<float>(-scene_shapes::RoomHalfX) + RoomViewMargin, RoomViewMargin,
                          static_cast<float>(-scene_shapes::RoomHalfZ) + RoomViewMargin};
const float ViewHigh[3] = {static_cast<float>(scene_shapes::RoomHalfX) - RoomViewMargin,
                           static_cast<float>(scene_shapes::RoomCeiling) - RoomViewMargin,
                           static_cast<float>(scene_shapes::RoomHalfZ) - RoomViewMargin};

void ease_towards(float eye[3], const float goal[3], float fraction) {
    // A gap of 10 shrinks to 9.5 at fraction 0.05, then to 9.025. The step shrinks with the gap,
    // so the eye slows down and does not overshoot.
    for (int i = 0; i < 3; i++) eye[i] += fraction * (goal[i] - eye[i]);
}

void follow(Camera& camera, const float car[3]) {
    for (int i = 0; i < 3; i++) camera.target[i] = car[i];
}

} // namespace

const char* select_camera(Camera& camera, CameraMode mode) {
    if (camera.mode == mode) {
        camera.sub_mode += 1;
    } else {
        camera.mode = mode;
        camera.sub_mode = 0;
    }
    if (mode == CameraNear) return "near view";
    if (mode == CameraFar) return "far view";
    return "chase view";
}

const char* next_camera(Camera& camera) {
    // update_camera() wraps a sub-mode past the last to 0.
    if (camera.mode == CameraNear && camera.sub_mode < NearSubModes - 1) return select_camera(camera, CameraNear);
    // The mode differs here, so select_camera restarts the sub-mode at 0.
    if (camera.mode == CameraNear) return select_camera(camera, CameraFar);
    if (camera.mode == CameraFar && camera.sub_mode < FarSubModes - 1) return select_camera(camera, CameraFar);
    if (camera.mode == CameraFar) return select_camera(camera, CameraChase);
    return select_camera(camera, CameraNear);
}

void update_camera(Camera& camera, const float car_position[3]) {
    switch (camera.mode) {
    case CameraNear: {
        // This must come before the lookup, as a third press leaves 2 here and the table ends at
        // 1.
        if (camera.sub_mode > NearSubModes - 1) camera.sub_mode = 0;
        const float* offset = NearOffsets[camera.sub_mode];
        const float goal[3] = {camera.target[0] + offset[0], camera.target[1] + offset[1],
                               camera.target[2] + offset[2]};
        ease_towards(camera.eye, goal, GoalEase);
        follow(camera, car_position);
        return;
    }
    case CameraFar:
        if (camera.sub_mode > FarSubModes - 1) camera.sub_mode = 0;
        ease_towards(camera.eye, FarPoints[camera.sub_mode], GoalEase);
        follow(camera, car_position);
        return;
    case CameraChase: {
        // Repeated presses count up in this mode too, but it has a single view.
        if (camera.sub_mode > 0) camera.sub_mode = 0;
        float v[3] = {camera.target[0] - camera.eye[0], camera.target[1] + ChaseHeight - camera.eye[1],
                      camera.target[2] - camera.eye[2]};
        // At a distance of 4 or less the eye stands still. At 10 it moves 0.25 along v.
        if (v[0] * v[0] + v[1] * v[1] + v[2] * v[2] > ChaseRangeSquared) {
            for (int i = 0; i < 3; i++) camera.eye[i] += ChaseEase * v[i];
        }
        follow(camera, car_position);
        return;
    }
    }
}

void view_eye(const Camera& camera, float eye[3]) {
    for (int i = 0; i < 3; i++) {
        float v = camera.eye[i];
        // A camera outside the room is passed through unclamped.
        if (!camera.in_room) {
            eye[i] = v;
            continue;
        }
        if (v < ViewLow[i]) v = ViewLow[i];
        if (v > ViewHigh[i]) v = ViewHigh[i];
        eye[i] = v;
    }
}
