// The play camera's motion step and key rules, and the projection of the play passes.

#include <cmath>

#include <gtest/gtest.h>

#include "app/CameraMotion.h"
#include "app/ScenePasses.h"

namespace {

float distance(const float a[3], const float b[3]) {
    float dx = a[0] - b[0], dy = a[1] - b[1], dz = a[2] - b[2];
    return std::sqrt(dx * dx + dy * dy + dz * dz);
}

} // namespace

// The near goal is taken from the target of the step before, then the target
// jumps to the car.
TEST(CameraMotion, NearEasesFivePercentTowardsTheOffsetFromThePreviousTarget) {
    Camera camera;
    const float car[3] = {10, 0, 20};
    update_camera(camera, car);
    // goal (0, 8, 16) from the old target (0, 0, 0); the eye starts at (0, 0, 12).
    EXPECT_FLOAT_EQ(camera.eye[0], 0);
    EXPECT_FLOAT_EQ(camera.eye[1], 0.4f);
    EXPECT_FLOAT_EQ(camera.eye[2], 12.2f);
    EXPECT_FLOAT_EQ(camera.target[0], 10);
    EXPECT_FLOAT_EQ(camera.target[2], 20);
    for (int i = 0; i < 600; i++) update_camera(camera, car);
    const float goal[3] = {10, 8, 36};
    EXPECT_LT(distance(camera.eye, goal), 1e-3f);
    EXPECT_FLOAT_EQ(camera.up[1], 1);
}

TEST(CameraMotion, FarGoesToItsCornerAndAFifthPressWraps) {
    Camera camera;
    const float car[3] = {48, 0, 58};
    EXPECT_STREQ(select_camera(camera, CameraFar), "far view");
    EXPECT_EQ(camera.mode, CameraFar);
    EXPECT_EQ(camera.sub_mode, 0);
    for (int i = 0; i < 600; i++) update_camera(camera, car);
    const float corner[3] = {32, 32, 32};
    EXPECT_LT(distance(camera.eye, corner), 1e-3f);
    for (int press = 1; press <= 4; press++) select_camera(camera, CameraFar);
    EXPECT_EQ(camera.sub_mode, 4); // the keys never wrap
    update_camera(camera, car);
    EXPECT_EQ(camera.sub_mode, 0);
    // Another mode starts at its first view.
    select_camera(camera, CameraFar);
    EXPECT_STREQ(select_camera(camera, CameraNear), "near view");
    EXPECT_EQ(camera.sub_mode, 0);
}

TEST(CameraMotion, ChaseStopsWithinFourUnitsOfThePointAboveTheCar) {
    Camera camera;
    const float car[3] = {40, 0, -30};
    EXPECT_STREQ(select_camera(camera, CameraChase), "chase view");
    update_camera(camera, car); // the target reaches the car
    for (int i = 0; i < 2000; i++) update_camera(camera, car);
    const float above[3] = {40, 2, -30};
    float d = distance(camera.eye, above);
    EXPECT_LE(d, 4.0f);
    EXPECT_GT(d, 3.8f); // it stops as soon as it is within reach
    float before[3] = {camera.eye[0], camera.eye[1], camera.eye[2]};
    update_camera(camera, car);
    EXPECT_EQ(distance(before, camera.eye), 0);
    select_camera(camera, CameraChase);
    update_camera(camera, car);
    EXPECT_EQ(camera.sub_mode, 0);
}

// 30 degrees with pi as 3.1415 in single precision, its tangent in double.
TEST(ScenePasses, TheInfiniteProjection) {
    float m[16];
    infinite_projection(m);
    const float f = static_cast<float>(1.0 / std::tan(static_cast<double>(0.52358335f)));
    EXPECT_FLOAT_EQ(m[0], f / 1.3333334f);
    EXPECT_FLOAT_EQ(m[5], f);
    EXPECT_EQ(m[10], -1);
    EXPECT_EQ(m[11], -1);
    EXPECT_FLOAT_EQ(m[14], -0.2f);
    int zeros = 0;
    for (float v : m) zeros += v == 0;
    EXPECT_EQ(zeros, 11);
    EXPECT_NEAR(f, 1.7320508f, 1e-4f);
}
