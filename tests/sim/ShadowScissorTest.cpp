// The scissor rectangles of shadow volumes: every point of a volume's part
// inside the receivers' box projects into its rectangle, the rectangle leaves
// out what the box cuts off, and no rectangle is given where the volume runs
// behind the camera.

#include <gtest/gtest.h>

#include <cmath>

#include "sim/ShadowScissor.h"

namespace {

const int Viewport[4] = {0, 0, 640, 480};
const float RoomLow[3] = {-80.5f, -1, -80.5f};
const float RoomHigh[3] = {80.5f, 71, 80.5f};
const float Light[3] = {60, 120, 0};

// The game's projection (60 degrees, 4:3, near plane 0.1, no far plane) times
// a view from eye looking along -z, for casters placed without rotation.
void view_from(const float eye[3], const float caster_at[3], float mvp[16]) {
    const float f = 1.0f / std::tan(30.0f * 3.14159265f / 180.0f);
    for (int i = 0; i < 16; i++) mvp[i] = 0;
    const float offset[3] = {caster_at[0] - eye[0], caster_at[1] - eye[1], caster_at[2] - eye[2]};
    mvp[0] = f / 1.3333334f;
    mvp[5] = f;
    mvp[10] = -1;
    mvp[11] = -1;
    // Columns 3: P (offset, 1).
    mvp[12] = mvp[0] * offset[0];
    mvp[13] = mvp[5] * offset[1];
    mvp[14] = -offset[2] - 0.2f;
    mvp[15] = -offset[2];
}

// Window position of a point in the caster's frame; false behind the camera.
bool project(const float mvp[16], const float p[3], float* x, float* y) {
    float clip[4];
    for (int r = 0; r < 4; r++) clip[r] = mvp[r] * p[0] + mvp[4 + r] * p[1] + mvp[8 + r] * p[2] + mvp[12 + r];
    if (clip[3] <= 0) return false;
    *x = Viewport[0] + (clip[0] / clip[3] + 1) * 0.5f * Viewport[2];
    *y = Viewport[1] + (clip[1] / clip[3] + 1) * 0.5f * Viewport[3];
    return true;
}

bool inside_box(const float p[3], const float lo[3], const float hi[3]) {
    for (int i = 0; i < 3; i++)
        if (p[i] < lo[i] || p[i] > hi[i]) return false;
    return true;
}

struct Case {
    const char* name;
    float eye[3];
    float caster_at[3];    // world position of the caster's frame
    float low[3], high[3]; // the caster's box in its frame
    bool bounded;          // a rectangle is expected
};

const Case Cases[] = {
    {"shelf seen from the side", {0, 40, 75}, {0, 27, 8}, {-25, -1, -11}, {25, 1, 11}, true},
    {"present on the floor far off", {-20, 10, 70}, {30, 1, -30}, {-1, -1, -1}, {1, 1, 1}, true},
    {"snowman from low down", {70, 12, 60}, {48, 0, -48}, {-16, 0, -16}, {16, 45, 16}, true},
    {"keyboard below the camera", {-64, 15, 50}, {-64, 0.5f, 12}, {-8, -0.5f, -4}, {8, 0.5f, 4}, true},
    // The camera in the caster's shadow: the volume passes through it.
    {"camera under the shelf", {0, 5, 8}, {0, 27, 8}, {-25, -1, -11}, {25, 1, 11}, false},
};

} // namespace

TEST(ShadowScissor, TheVolumeInsideTheRoomProjectsIntoTheRectangle) {
    for (const Case& c : Cases) {
        SCOPED_TRACE(c.name);
        float mvp[16], planes[6][4];
        view_from(c.eye, c.caster_at, mvp);
        receiver_planes(RoomLow, RoomHigh, c.caster_at, nullptr, planes);
        const float light[3] = {Light[0] - c.caster_at[0], Light[1] - c.caster_at[1], Light[2] - c.caster_at[2]};
        int rect[4] = {-1, -1, -1, -1};
        const bool bounded = shadow_rectangle(mvp, Viewport, planes, c.low, c.high, light, rect);
        ASSERT_EQ(bounded, c.bounded);
        if (!bounded) continue;
        EXPECT_GE(rect[0], 0);
        EXPECT_GE(rect[1], 0);
        EXPECT_LE(rect[0] + rect[2], Viewport[2]);
        EXPECT_LE(rect[1] + rect[3], Viewport[3]);

        // Points of the caster's box pushed away from the light, as long as
        // they stay in the room, seen by the camera.
        int seen = 0;
        for (int k = 0; k < 27; k++) {
            const float u[3] = {(k % 3) / 2.0f, (k / 3 % 3) / 2.0f, (k / 9) / 2.0f};
            float x[3];
            for (int i = 0; i < 3; i++) x[i] = c.low[i] + u[i] * (c.high[i] - c.low[i]);
            for (float t = 0; t < 60; t += 0.01f) {
                float p[3], world[3];
                for (int i = 0; i < 3; i++) {
                    p[i] = x[i] + t * (x[i] - light[i]);
                    world[i] = p[i] + c.caster_at[i];
                }
                if (!inside_box(world, RoomLow, RoomHigh)) break;
                float wx = 0, wy = 0;
                if (!project(mvp, p, &wx, &wy)) continue;
                if (wx < 0 || wx >= Viewport[2] || wy < 0 || wy >= Viewport[3]) continue;
                seen++;
                ASSERT_GE(wx, rect[0]) << "t " << t;
                ASSERT_LE(wx, rect[0] + rect[2]) << "t " << t;
                ASSERT_GE(wy, rect[1]) << "t " << t;
                ASSERT_LE(wy, rect[1] + rect[3]) << "t " << t;
            }
        }
        EXPECT_GT(seen, 0) << "the volume is in view";
    }
}

// The floor cuts the shelf's volume off: the rectangle is a part of the view only.
TEST(ShadowScissor, TheRoomCutsTheVolumeShort) {
    const float eye[3] = {0, 60, 70}, at[3] = {0, 27, 8};
    const float low[3] = {-25, -1, -11}, high[3] = {25, 1, 11};
    float mvp[16], planes[6][4];
    view_from(eye, at, mvp);
    receiver_planes(RoomLow, RoomHigh, at, nullptr, planes);
    const float light[3] = {Light[0] - at[0], Light[1] - at[1], Light[2] - at[2]};
    int rect[4];
    ASSERT_TRUE(shadow_rectangle(mvp, Viewport, planes, low, high, light, rect));
    EXPECT_LT(static_cast<long>(rect[2]) * rect[3], 640L * 480 * 6 / 10);

    // A light below the caster sends the volume up, out through the ceiling.
    const float from_below[3] = {0, -40, 0};
    ASSERT_TRUE(shadow_rectangle(mvp, Viewport, planes, low, high, from_below, rect));
    EXPECT_GT(rect[3], 0);

    // With no plane that every ray crosses there is no rectangle: a light
    // inside the caster's box sends rays every way.
    const float within[3] = {0, 0, 0};
    float open_planes[6][4];
    receiver_planes(RoomLow, RoomHigh, at, nullptr, open_planes);
    EXPECT_FALSE(shadow_rectangle(mvp, Viewport, open_planes, low, high, within, rect));
}

// The box in a turned caster's frame: a point is inside the planes exactly
// when its world position is inside the box.
TEST(ShadowScissor, ReceiverPlanesFollowTheCaster) {
    const float lo[3] = {-10, 0, -10}, hi[3] = {10, 5, 10};
    const float position[3] = {2, 1, -3};
    const float half = 0.6f; // turned 1.2 radians about (0, 0.6, 0.8)
    const float q[4] = {std::cos(half), 0, 0.6f * std::sin(half), 0.8f * std::sin(half)};
    float planes[6][4];
    receiver_planes(lo, hi, position, q, planes);
    struct Point {
        float world[3];
        bool inside;
    };
    const Point points[] = {
        {{0, 2, 0}, true},     {{9.9f, 4.9f, -9.9f}, true}, {{10.1f, 2, 0}, false}, {{0, -0.1f, 0}, false},
        {{0, 5.2f, 3}, false}, {{-3, 1, 10.5f}, false},     {{-9, 0.1f, 9}, true},
    };
    for (const Point& p : points) {
        // The caster's frame: R^T (world - position), R from (w, x, y, z).
        const float w = q[0], x = q[1], y = q[2], z = q[3];
        const float r[3][3] = {
            {1 - 2 * (y * y + z * z), 2 * (x * y - w * z), 2 * (x * z + w * y)},
            {2 * (x * y + w * z), 1 - 2 * (x * x + z * z), 2 * (y * z - w * x)},
            {2 * (x * z - w * y), 2 * (y * z + w * x), 1 - 2 * (x * x + y * y)},
        };
        const float d[3] = {p.world[0] - position[0], p.world[1] - position[1], p.world[2] - position[2]};
        float local[3];
        for (int i = 0; i < 3; i++) local[i] = r[0][i] * d[0] + r[1][i] * d[1] + r[2][i] * d[2];
        bool inside = true;
        for (const float* plane : planes)
            inside = inside && plane[0] * local[0] + plane[1] * local[1] + plane[2] * local[2] + plane[3] >= -1e-4f;
        EXPECT_EQ(inside, p.inside) << p.world[0] << ", " << p.world[1] << ", " << p.world[2];
    }
}
