// The car: its demand clamps and decay, driving nose first, steering only
// the front wheels, and the flip push.

#include <algorithm>
#include <cmath>
#include <functional>

#include <gtest/gtest.h>

#include "assets/SceneShapes.h"
#include "tests/sim/SimFixture.h"

namespace {

class CarTest : public SimFixture {
protected:
    // The car with its chassis centre at (x, 0.6, z), settled on its wheels.
    void car_on_floor(float x, float z) {
        fresh_world();
        room_only();
        const float origin[3] = {x, 0.6f - 3, z - 10};
        cast.car.reset(new Car(origin));
        world->set_player(cast.car.get());
        seconds(1);
    }

    // Frames as the game runs them: the key's call, then three steps.
    void frames(int count, const std::function<void(Car&)>& keys) {
        for (int i = 0; i < count; i++) {
            keys(*cast.car);
            steps(3);
        }
    }

    float hinge_angle(int wheel) const { return float(dJointGetHinge2Angle1(cast.car->wheel_joint(wheel))); }
};

// Turns every body of the car by half a turn about x through the chassis centre.
void turn_over(Car& car) {
    const dReal* c = dBodyGetPosition(car.chassis_body());
    const dReal centre[3] = {c[0], c[1], c[2]};
    dMatrix3 half_turn;
    dRFromAxisAndAngle(half_turn, 1, 0, 0, M_PI);
    for (int part = 0; part < Car::Parts; part++) {
        dBodyID body = part == 0 ? car.chassis_body() : car.wheel_body(part - 1);
        const dReal* p = dBodyGetPosition(body);
        const dReal rel[3] = {p[0] - centre[0], p[1] - centre[1], p[2] - centre[2]};
        // Half a turn about x: (x, y, z) to (x, -y, -z).
        dBodySetPosition(body, centre[0] + rel[0], centre[1] - rel[1], centre[2] - rel[2]);
        dMatrix3 turned;
        dMultiply0_333(turned, half_turn, dBodyGetRotation(body));
        dBodySetRotation(body, turned);
    }
}

} // namespace

TEST(CarDemand, ThrottleAndSteeringAreBoundedBeforeEachStep) {
    struct Case {
        const char* what;
        bool steering;
        float delta;
        float expected[6];
    };
    const Case cases[] = {
        {"throttle up", false, 0.125f, {0.125f, 0.25f, 0.375f, 0.5f, 0.4f, 0.525f}},
        {"throttle down", false, -0.125f, {-0.125f, -0.25f, -0.375f, -0.5f, -0.4f, -0.525f}},
        {"steer left", true, 0.06125f, {0.06125f, 0.1225f, 0.18375f, 0.245f, 0.30625f, 0.25f}},
        {"steer right", true, -0.06125f, {-0.06125f, -0.1225f, -0.18375f, -0.245f, -0.30625f, -0.25f}},
    };
    for (const Case& c : cases) {
        const float origin[3] = {0, 0, 0};
        Car car(origin);
        for (int i = 0; i < 6; i++) {
            if (c.steering)
                car.steer(c.delta, false);
            else
                car.throttle(c.delta);
            const float value = c.steering ? *car.steering_value() : *car.throttle_value();
            EXPECT_NEAR(value, c.expected[i], 1e-6) << c.what << ", call " << i + 1;
        }
        car.steer(0, true);
        EXPECT_EQ(*car.steering_value(), 0) << c.what;
        car.steer(-3, true);
        EXPECT_EQ(*car.steering_value(), -3) << c.what;
    }
}

TEST_F(CarTest, DemandsDecayByAHundredthEachStep) {
    car_on_floor(0, 0);
    struct Case {
        float before, after;
    };
    const Case cases[] = {{0.4f, 0.39f}, {-0.3f, -0.29f}, {0.011f, 0.001f}, {0.01f, 0}, {-0.005f, 0}};
    for (const Case& c : cases) {
        *cast.car->throttle_value() = c.before;
        *cast.car->steering_value() = -c.before;
        steps(1);
        EXPECT_NEAR(*cast.car->throttle_value(), c.after, 1e-6) << c.before;
        EXPECT_NEAR(*cast.car->steering_value(), -c.after, 1e-6) << c.before;
    }
}

TEST_F(CarTest, HeldThrottleDrivesTowardsTheSteeringWheelsSide) {
    struct Case {
        float throttle;
        float sign; // of the distance along x
    };
    for (const Case c : {Case{0.125f, 1}, Case{-0.125f, -1}}) {
        SCOPED_TRACE(c.throttle);
        car_on_floor(0, 0);
        const float start[3] = {cast.car->position()[0], cast.car->position()[1], cast.car->position()[2]};
        frames(60, [&](Car& car) { car.throttle(c.throttle); });
        const float dx = cast.car->position()[0] - start[0];
        const float dz = cast.car->position()[2] - start[2];
        EXPECT_GT(c.sign * dx, 10.0f);
        EXPECT_LT(std::fabs(dz), 0.2f * std::fabs(dx));
        // Nose (+x of the chassis) still along world +x, the car upright.
        const dReal* r = dBodyGetRotation(cast.car->chassis_body());
        EXPECT_GT(r[0], 0.95);
        EXPECT_GT(up_y(cast.car->chassis_body()), 0.95f);
        // The steering wheels lead when going forwards.
        EXPECT_GT(cast.car->part_position(3)[0], cast.car->part_position(1)[0]);
    }
}

TEST_F(CarTest, OnlyWheelsTwoAndThreeSteerAndOnlyBeyondTheDeadZone) {
    struct Case {
        float demand;
        float front_angle; // wheels 2 and 3 turn against the demand
    };
    const Case cases[] = {{0.09f, 0}, {0.2f, -0.19f}, {-0.2f, 0.19f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.demand);
        car_on_floor(0, 0);
        // Slowly forwards, as a player steers.
        frames(40, [&](Car& car) {
            car.steer(c.demand, true);
            car.throttle(0.125f);
        });
        EXPECT_NEAR(hinge_angle(2), c.front_angle, 0.03f);
        EXPECT_NEAR(hinge_angle(3), c.front_angle, 0.03f);
        // Their motors push them towards the demand, against stops that give a little.
        EXPECT_NEAR(hinge_angle(0), 0, 0.03f);
        EXPECT_NEAR(hinge_angle(1), 0, 0.03f);
    }
}

TEST_F(CarTest, HeldFlipPushTurnsACarOnItsRoofUpright) {
    car_on_floor(0, 0);
    turn_over(*cast.car);
    seconds(2);
    ASSERT_LT(up_y(cast.car->chassis_body()), -0.9f) << "the car should lie on its roof";

    // The flip key: minus a hundred times gravity, three units above the chassis centre.
    float g[3];
    world->gravity(g);
    const float force[3] = {-100 * g[0], -100 * g[1], -100 * g[2]};
    const float offset[3] = {0, 3, 0};
    // Held, the push also lifts the car, which swings under the pushed point
    // but does not turn back over until it meets the ceiling.
    int upright_at = -1;
    float lowest_after = 1;
    for (int frame = 0; frame < 120; frame++) {
        cast.car->push(force, offset);
        steps(3);
        const float up = up_y(cast.car->chassis_body());
        if (cast.car->position()[1] > float(scene_shapes::RoomCeiling) - 5) break;
        if (upright_at < 0 && up > 0.9f) upright_at = frame;
        if (upright_at >= 0) lowest_after = std::min(lowest_after, up);
    }
    ASSERT_GE(upright_at, 0) << "never upright";
    EXPECT_LT(upright_at, 67); // within five seconds of holding
    EXPECT_GT(lowest_after, 0.2f);
}
