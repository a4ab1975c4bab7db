// The whole scene as the game builds it: presents settling on the floor and
// against the ceiling, a long soak of random driving, and a restart.

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <vector>

#include <gtest/gtest.h>

#include "assets/SceneShapes.h"
#include "sim/CasioKeyboard.h"
#include "sim/Frosty.h"
#include "sim/Present.h"
#include "sim/Ramps.h"
#include "tests/sim/SimFixture.h"

namespace {

// The result keeps the world's order, so two lists or an index taken before and after a reset
// refer to the same presents.
std::vector<Present*> presents_of(DynamicsWorld& world) {
    std::vector<Present*> presents;
    for (int i = 0; i < world.count(); i++)
        if (Present* p = dynamic_cast<Present*>(world.object(i))) presents.push_back(p);
    return presents;
}

// Gives the first keyboard, or null when there is none; callers use the result unchecked, so they
// need a scene that has one.
CasioKeyboard* keyboard_of(DynamicsWorld& world) {
    for (int i = 0; i < world.count(); i++)
        if (CasioKeyboard* k = dynamic_cast<CasioKeyboard*>(world.object(i))) return k;
    return nullptr;
}

float largest(const float v[3]) { return std::max(v[0], std::max(v[1], v[2])); }
float smallest(const float v[3]) { return std::min(v[0], std::min(v[1], v[2])); }

// The resting present's centre is one half size from the surface it lies on;
// one may lean on another, which lifts it by up to a present's size.
void expect_resting_against(const std::vector<Present*>& presents, float surface, float sign) {
    // The sign points from the surface into the room, which makes the gap positive on both sides:
    // on the floor (surface 0, sign 1) it is y, under the ceiling (sign -1) it is ceiling minus y.
    int leaning = 0;
    for (size_t i = 0; i < presents.size(); i++) {
        const Present* p = presents[i];
        const float gap = sign * (p->position()[1] - surface);
        SCOPED_TRACE(testing::Message() << "present " << i << " at gap " << gap);
        EXPECT_LT(speed(p->body()), 0.2f);
        EXPECT_GT(gap, smallest(p->half_size()) - 0.05f);
        // A square standing on its edge has its centre at 1.414 half sizes, so 1.45 lets a tilted
        // present pass and counts those lifted higher. For a half size of 1.25 that means a gap
        // above 1.81, with 3.85 as the hard limit.
        if (gap > largest(p->half_size()) * 1.45f) leaning++;
        EXPECT_LT(gap, largest(p->half_size()) + 2.6f);
    }
    EXPECT_LE(leaning, 1);
}

class SceneTest : public SimFixture {
protected:
    // The base set-up comes first because it makes the world that the scene is placed in.
    void SetUp() override {
        SimFixture::SetUp();
        the_whole_scene();
    }
};

// The room with the scene's presents, car and keyboard but no shelves for the
// presents to land on.
class OpenRoomTest : public SimFixture {
protected:
    // Sound starts before the keyboard is built, as in the whole scene. The cast holds the car and
    // the world gets a plain pointer to it, while the presents and the keyboard are handed to the
    // world alone.
    void SetUp() override {
        SimFixture::SetUp();
        start_dummy_sound();
        room_only();
        for (int i = 0; i < ScenePresents; i++) world->add(random_present());
        const float car_origin[3] = {48, 0, 48};
        cast.car.reset(new Car(car_origin));
        world->set_player(cast.car.get());
        const float keyboard_at[3] = {-64, 16, 12};
        const float keyboard_turn[4] = {0, 1, 0, 2};
        world->add(new CasioKeyboard(keyboard_at, keyboard_turn));
    }
};

} // namespace

// The list is 16 presents, the ramps, the snowman and the keyboard, 19 in all. The car is reached
// through player() and is not in it. No step has run yet, so the drop height can be compared
// exactly.
TEST_F(SceneTest, TheSceneHoldsItsObjectsInTheGamesOrder) {
    ASSERT_EQ(world->count(), 19);
    EXPECT_EQ(presents_of(*world).size(), 16u);
    for (int i = 0; i < 16; i++) EXPECT_NE(dynamic_cast<Present*>(world->object(i)), nullptr);
    EXPECT_NE(dynamic_cast<Ramps*>(world->object(16)), nullptr);
    EXPECT_NE(dynamic_cast<Frosty*>(world->object(17)), nullptr);
    EXPECT_NE(dynamic_cast<CasioKeyboard*>(world->object(18)), nullptr);
    EXPECT_EQ(world->player(), cast.car.get());
    for (Present* p : presents_of(*world)) {
        EXPECT_EQ(p->position()[1], 40);
        EXPECT_GE(p->position()[0], -40);
        EXPECT_LE(p->position()[0], 40);
        for (int k = 0; k < 3; k++) {
            EXPECT_GE(p->size()[k], 2);
            EXPECT_LE(p->size()[k], 2.5f);
        }
        dMass mass;
        dBodyGetMass(p->body(), &mass);
        EXPECT_NEAR(mass.mass, 10, 1e-9);
    }
}

TEST_F(OpenRoomTest, PresentsComeToRestOnTheFloor) {
    seconds(15);
    expect_resting_against(presents_of(*world), 0, 1);
}

TEST_F(OpenRoomTest, WithGravityReversedEverythingRestsAgainstTheCeiling) {
    // A second of ordinary falling comes first, so the reversal has to turn round bodies that are
    // already moving.
    seconds(1);
    world->set_gravity(0, 9.8f, 0);
    seconds(15);
    const float ceiling = float(scene_shapes::RoomCeiling);
    expect_resting_against(presents_of(*world), ceiling, -1);
    // The keyboard lies flat or on an edge; the car on its wheels or its roof.
    EXPECT_GT(keyboard_of(*world)->position()[1], ceiling - 4.1f);
    EXPECT_GT(cast.car->position()[1], ceiling - 1.2f);
    // Wheels and keyboard are included here, with a looser limit than the 0.2 the presents must
    // meet.
    for (dBodyID body : all_bodies(*world)) EXPECT_LT(speed(body), 0.5f);
}

// Random driving, steering, flip pushes and gravity flips for 20 000 steps:
// no body leaves the room and nothing turns into NaN.
TEST_F(SceneTest, SoakKeepsEverythingInsideTheRoom) {
    // A fixed seed makes a failing run repeatable with the same C library.
    std::srand(12345);
    const auto start = std::chrono::steady_clock::now();
    Car& car = *cast.car;
    float gravity[3];
    int flips = 0;
    // 20000 / 3 + 1 is 6667 frames, and three steps in each make 20001.
    for (int frame = 0; frame < 20000 / 3 + 1; frame++) {
        // One random number drives the whole frame, with shifts picking different bits for each
        // decision. A remainder of 2 leaves the throttle or the steering alone.
        const int r = std::rand();
        if (r % 3 == 0) car.throttle(0.125f);
        if (r % 3 == 1) car.throttle(-0.125f);
        if ((r >> 2) % 3 == 0) car.steer(0.06125f, false);
        if ((r >> 2) % 3 == 1) car.steer(-0.06125f, false);
        if ((r >> 4) % 40 == 0) {
            world->gravity(gravity);
            // The push opposes the gravity of the moment, so it lifts the car off whichever
            // surface it is pressed to: -9.8 gives a force of +980.
            const float force[3] = {gravity[0] * -100, gravity[1] * -100, gravity[2] * -100};
            const float offset[3] = {0, 3, 0};
            car.push(force, offset);
        }
        // About one frame in 400 flips gravity, some 16 times in the run; the check for more than
        // 5 afterwards shows that the soak really covered it.
        if ((r >> 10) % 400 == 0) {
            world->gravity(gravity);
            world->set_gravity(0, -gravity[1], 0);
            flips++;
        }
        if ((r >> 12) % 200 == 0) world->reset();
        steps(3);
        // Bodies are checked every 150 steps to keep the soak quick. The last frame, 6666, is not
        // a multiple of 50, hence the further check after the loop.
        if (frame % 50 != 0) continue;
        for (dBodyID body : all_bodies(*world)) ASSERT_TRUE(inside_room(body, 0.5f)) << "frame " << frame;
    }
    for (dBodyID body : all_bodies(*world)) EXPECT_TRUE(inside_room(body, 0.5f));
    EXPECT_GT(flips, 5);
    const double took = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    RecordProperty("soak_seconds", std::to_string(took));
    std::printf("20001 steps in %.2f s\n", took);
}

TEST_F(SceneTest, ResetDropsThePresentsAgainAndLeavesCarAndKeyboard) {
    seconds(10);
    std::vector<Present*> presents = presents_of(*world);
    // The touch is followed by a step before collected() is checked, so the reset below starts
    // from presents known to be collected.
    for (Present* p : presents) p->touch(0);
    steps(1);
    for (Present* p : presents) ASSERT_TRUE(p->collected());
    std::vector<float> old_x;
    for (Present* p : presents) old_x.push_back(p->position()[0]);
    // Copied by value, because ODE returns a pointer to the body's live position, which would show
    // the new place after the reset.
    const float car_at[3] = {cast.car->position()[0], cast.car->position()[1], cast.car->position()[2]};
    const dReal* k = dBodyGetPosition(keyboard_of(*world)->body());
    const float keyboard_at[3] = {float(k[0]), float(k[1]), float(k[2])};

    world->reset();
    int moved = 0;
    for (size_t i = 0; i < presents.size(); i++) {
        Present* p = presents[i];
        EXPECT_FALSE(p->collected());
        EXPECT_EQ(p->colour()[0], 1);
        EXPECT_EQ(p->colour()[1], 1);
        EXPECT_EQ(p->colour()[2], 1);
        // Read from the ODE body itself with no step since the reset, so the height is still
        // exactly 40.
        const dReal* at = dBodyGetPosition(p->body());
        EXPECT_EQ(at[1], 40);
        EXPECT_GE(at[0], -40);
        EXPECT_LE(at[0], 40);
        EXPECT_GE(at[2], -40);
        EXPECT_LE(at[2], 40);
        if (std::fabs(at[0] - old_x[i]) > 0.01) moved++;
    }
    // One of the 16 may by chance land within 0.01 of its old x.
    EXPECT_GE(moved, 15); // new random places, not the old ones
    const dReal* c = dBodyGetPosition(cast.car->chassis_body());
    k = dBodyGetPosition(keyboard_of(*world)->body());
    for (int i = 0; i < 3; i++) {
        EXPECT_NEAR(c[i], car_at[i], 1e-5);
        EXPECT_NEAR(k[i], keyboard_at[i], 1e-5);
    }
}
