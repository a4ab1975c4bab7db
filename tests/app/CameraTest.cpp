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

namespace {

// The room's inside, from the collision planes.
constexpr float RoomHalf = 79.5f;
constexpr float RoomTop = 70.0f;

bool inside_room(const float p[3]) {
    return p[0] >= -RoomHalf && p[0] <= RoomHalf && p[1] >= 0 && p[1] <= RoomTop && p[2] >= -RoomHalf &&
           p[2] <= RoomHalf;
}

void cross(const float a[3], const float b[3], float out[3]) {
    out[0] = a[1] * b[2] - a[2] * b[1];
    out[1] = a[2] * b[0] - a[0] * b[2];
    out[2] = a[0] * b[1] - a[1] * b[0];
}

void normalise(float v[3]) {
    float length = std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]);
    for (int i = 0; i < 3; i++) v[i] /= length;
}

// The four corners of the near plane of a view from eye to target, for the
// widest window the game is likely to get (aspect 2.4).
bool near_plane_inside(const Camera& camera, const float eye[3]) {
    const float wide_aspect = 2.4f;
    float forward[3] = {camera.target[0] - eye[0], camera.target[1] - eye[1], camera.target[2] - eye[2]};
    normalise(forward);
    float right[3], up[3];
    cross(forward, camera.up, right);
    normalise(right);
    cross(right, forward, up);
    const float half_height = camera.near * std::tan(camera.half_fov * 3.14159265f / 180.0f);
    const float half_width = half_height * wide_aspect;
    for (float sx : {-1.0f, 1.0f})
        for (float sy : {-1.0f, 1.0f}) {
            float corner[3];
            for (int i = 0; i < 3; i++)
                corner[i] = eye[i] + camera.near * forward[i] + sx * half_width * right[i] + sy * half_height * up[i];
            if (!inside_room(corner)) return false;
        }
    return true;
}

struct CameraChoice {
    CameraMode mode;
    int sub_mode;
};

} // namespace

// The car along every wall, on the floor and (gravity reversed) on the
// ceiling, close to the wall and a little away; every camera and sub-mode,
// each given time to settle. The view's eye must stay in the room, the near
// plane with it, and the view must still look at the car; an eye already
// inside is left exactly where it is.
TEST(CameraMotion, TheViewStaysInsideTheRoomAlongEveryWall) {
    const CameraChoice cameras[] = {{CameraNear, 0}, {CameraNear, 1}, {CameraFar, 0},  {CameraFar, 1},
                                    {CameraFar, 2},  {CameraFar, 3},  {CameraChase, 0}};
    const float heights[] = {0.3f, 69.5f};
    const float from_wall[] = {0.4f, 3.0f, 12.0f};
    int pulled_in = 0;
    for (const CameraChoice& choice : cameras)
        for (int wall = 0; wall < 4; wall++)
            for (float along = -78.0f; along <= 78.0f; along += 13.0f)
                for (float gap : from_wall)
                    for (float height : heights) {
                        // Walls at x = -79.5, x = +79.5, z = -79.5, z = +79.5.
                        const float edge = RoomHalf - gap;
                        float car[3] = {along, height, along};
                        if (wall == 0) car[0] = -edge;
                        if (wall == 1) car[0] = edge;
                        if (wall == 2) car[2] = -edge;
                        if (wall == 3) car[2] = edge;
                        Camera camera;
                        camera.in_room = true;
                        camera.mode = choice.mode;
                        camera.sub_mode = choice.sub_mode;
                        for (int step = 0; step < 400; step++) update_camera(camera, car);

                        float eye[3];
                        view_eye(camera, eye);
                        SCOPED_TRACE(testing::Message()
                                     << "mode " << choice.mode << "." << choice.sub_mode << " car (" << car[0] << ", "
                                     << car[1] << ", " << car[2] << ") eye (" << camera.eye[0] << ", " << camera.eye[1]
                                     << ", " << camera.eye[2] << ")");
                        EXPECT_TRUE(inside_room(eye));
                        EXPECT_TRUE(near_plane_inside(camera, eye));
                        for (int i = 0; i < 3; i++) EXPECT_EQ(camera.target[i], car[i]);
                        bool well_inside = true;
                        for (int i = 0; i < 3; i++) {
                            const float low = i == 1 ? 0.0f : -RoomHalf;
                            const float high = i == 1 ? RoomTop : RoomHalf;
                            well_inside = well_inside && camera.eye[i] >= low + RoomViewMargin &&
                                          camera.eye[i] <= high - RoomViewMargin;
                        }
                        if (well_inside) {
                            for (int i = 0; i < 3; i++) EXPECT_EQ(eye[i], camera.eye[i]);
                        }
                        if (!inside_room(camera.eye)) pulled_in++;
                    }
    // The sweep reaches the cameras that would leave the room (the near ones
    // beyond the +z wall and above the ceiling, the chase one past the roof).
    EXPECT_GT(pulled_in, 0);
}

// Only the coordinates beyond the room move, and only to the margin.
TEST(CameraMotion, ViewEyeClampsEachCoordinateToTheMargin) {
    struct Case {
        float eye[3];
        float expected[3];
    };
    const float m = RoomViewMargin;
    const Case cases[] = {
        {{0, 10, 0}, {0, 10, 0}},
        {{10, 8, 95}, {10, 8, RoomHalf - m}},
        {{-90, 80, -100}, {-RoomHalf + m, RoomTop - m, -RoomHalf + m}},
        {{RoomHalf - m, m, 0}, {RoomHalf - m, m, 0}},
        {{3, -2, 4}, {3, m, 4}},
    };
    for (const Case& c : cases) {
        Camera camera;
        for (int i = 0; i < 3; i++) camera.eye[i] = c.eye[i];
        float eye[3];
        view_eye(camera, eye);
        for (int i = 0; i < 3; i++) EXPECT_FLOAT_EQ(eye[i], c.eye[i]) << "a camera outside the room is left as it is";
        camera.in_room = true;
        view_eye(camera, eye);
        for (int i = 0; i < 3; i++) EXPECT_FLOAT_EQ(eye[i], c.expected[i]) << c.eye[0] << " " << i;
    }
}

// A window made wider or taller: the projection keeps the vertical field of
// view and widens or narrows the horizontal one with the window's shape.
TEST(ScenePasses, TheProjectionFollowsTheWindowsAspect) {
    float base[16];
    infinite_projection(base);
    for (float aspect : {16.0f / 9.0f, 900.0f / 700.0f, 0.5f}) {
        float m[16];
        infinite_projection(m, aspect);
        EXPECT_FLOAT_EQ(m[0], base[5] / aspect) << aspect;
        for (int i = 1; i < 16; i++) EXPECT_EQ(m[i], base[i]) << aspect << " element " << i;
    }
}
