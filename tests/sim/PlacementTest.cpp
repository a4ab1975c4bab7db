// Where an object's mesh is drawn and where its shadow light falls: the
// body's rotation read back from ODE must reach the model matrix and the
// mesh-frame light unchanged, whatever the two quaternion orders.

#include <gtest/gtest.h>

#include "sim/OdeBridge.h"
#include "sim/Present.h"
#include "sim/SceneModel.h"
#include "tests/sim/SimFixture.h"

namespace {

class PlacementTest : public SimFixture {
protected:
    void SetUp() override {
        SimFixture::SetUp();
        model.load(&device, &library, "mesh/box.ms3d", "texture/present.png");
        body = dBodyCreate(world->ode_world());
    }

    const float* last_model() const { return static_cast<HeadlessTransform*>(model.transform())->last_model; }

    SceneModel model;
    dBodyID body = nullptr;
};

} // namespace

TEST_F(PlacementTest, TheModelMatrixIsTheBodysRotationAndPosition) {
    const float turns[][4] = {{1, 2, 3, 0.7f}, {0, 0, 1, 1.5707964f}, {-1, 0.5f, 0, 2.5f}, {0, 1, 0, -3}};
    for (const auto& turn : turns) {
        dMatrix3 r;
        rotation_from_axis_angle(turn, r);
        dBodySetRotation(body, r);
        dBodySetPosition(body, 4, -5, 6);
        float position[3], orientation[4];
        read_position(body, position);
        read_orientation(body, orientation);

        model.place(position, orientation);
        const float* m = last_model();
        const dReal* ode = dBodyGetRotation(body); // rows of 4
        for (int row = 0; row < 3; row++)
            for (int col = 0; col < 3; col++)
                EXPECT_NEAR(m[4 * col + row], ode[4 * row + col], 1e-5) << "row " << row << " column " << col;
        EXPECT_FLOAT_EQ(m[12], 4);
        EXPECT_FLOAT_EQ(m[13], -5);
        EXPECT_FLOAT_EQ(m[14], 6);
        model.pop();
    }
}

TEST_F(PlacementTest, TheShadowLightIsTheLightInTheBodysFrame) {
    const float turn[4] = {0.3f, -1, 2, 1.1f};
    dMatrix3 r;
    rotation_from_axis_angle(turn, r);
    dBodySetRotation(body, r);
    const float position[3] = {10, 2, -7};
    float orientation[4];
    read_orientation(body, orientation);
    const float light[3] = {60, 120, 0};

    model.build_shadow(light, position, orientation);
    // Back to the world through ODE's own matrix: p + R s must be the light.
    dVector3 world_point;
    dBodySetPosition(body, position[0], position[1], position[2]);
    const float* s = model.shadow_light();
    dBodyGetRelPointPos(body, s[0], s[1], s[2], world_point);
    for (int i = 0; i < 3; i++) EXPECT_NEAR(world_point[i], light[i], 1e-3) << i;

    // Static objects: no rotation, L - p.
    model.build_shadow(light, position, nullptr);
    EXPECT_FLOAT_EQ(model.shadow_light()[0], 50);
    EXPECT_FLOAT_EQ(model.shadow_light()[1], 118);
    EXPECT_FLOAT_EQ(model.shadow_light()[2], 7);
    model.place(position, nullptr);
    const float identity_rotation[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
    for (int col = 0; col < 3; col++)
        for (int row = 0; row < 3; row++)
            EXPECT_FLOAT_EQ(last_model()[4 * col + row], identity_rotation[3 * col + row]);
    model.pop();
}

// The first present makes the texture, the others reuse it, and it goes with
// the last of them, so a later world on another device makes its own.
TEST_F(PlacementTest, PresentsShareOneTextureWhileAnyOfThemLives) {
    const float at[3] = {0, 40, 0};
    const float level[4] = {0, 0, 0, 0};
    for (int round = 0; round < 2; round++) {
        const int textures_before = device.textures_made;
        for (int i = 0; i < 3; i++) world->add(new Present(at, level));
        EXPECT_EQ(device.textures_made, textures_before + 1) << "round " << round;
        fresh_world();
    }
}
