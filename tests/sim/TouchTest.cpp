// Touch notices on real ODE contacts: the car against presents, ramps, the
// snowman and the room; presents against each other.

#include <gtest/gtest.h>

#include "assets/SceneShapes.h"
#include "sim/Frosty.h"
#include "sim/Present.h"
#include "sim/Ramps.h"
#include "tests/sim/SimFixture.h"

namespace {

// Counts the notices it gets, then behaves as itself.
template <class Object>
class Counting : public Object {
public:
    using Object::Object;
    void touch(int code) override {
        touches++;
        Object::touch(code);
    }
    int touches = 0;
};

const float Level[4] = {0, 0, 0, 0}; // axis-angle: no turn

class TouchTest : public SimFixture {
protected:
    void SetUp() override {
        SimFixture::SetUp();
        add_room();
    }

    void add_room() {
        room = new Counting<FrimbleRoom>(float(scene_shapes::RoomExtentX), float(scene_shapes::RoomExtentY),
                                         float(scene_shapes::RoomExtentZ));
        cast.room.reset(room);
        world->set_environment(room);
    }

    // The car with its chassis centre at (x, y, z).
    void car_at(float x, float y, float z) {
        const float origin[3] = {x, y - 3, z - 10};
        car = new Counting<Car>(origin);
        cast.car.reset(car);
        world->set_player(car);
    }

    Counting<Present>* present_at(float x, float y, float z) {
        const float position[3] = {x, y, z};
        Counting<Present>* p = new Counting<Present>(position, Level);
        world->add(p);
        return p;
    }

    Counting<FrimbleRoom>* room = nullptr;
    Counting<Car>* car = nullptr;
};

} // namespace

TEST_F(TouchTest, ACarOnTheFloorNotifiesNobody) {
    car_at(0, 3, 0);
    seconds(2);
    EXPECT_NEAR(car->position()[1], 0.6, 0.3); // resting on its wheels
    EXPECT_EQ(car->touches, 0);
    EXPECT_EQ(room->touches, 0);
}

TEST_F(TouchTest, PresentsTouchingEachOtherNotifyNobodyButStillCollide) {
    car_at(60, 1, 60);
    Counting<Present>* low = present_at(0, 1.3f, 0);
    Counting<Present>* high = present_at(0, 4, 0);
    int before = presents_collected;
    seconds(3);
    EXPECT_EQ(low->touches + high->touches + room->touches + car->touches, 0);
    EXPECT_FALSE(low->collected());
    EXPECT_FALSE(high->collected());
    EXPECT_EQ(presents_collected, before);
    // The upper one rests on the lower one rather than passing through it.
    EXPECT_GT(high->position()[1], low->position()[1] + 1.5f);
}

TEST_F(TouchTest, TheCarTouchingAPresentCountsItOnceAndGreysIt) {
    car_at(0, 0.6f, 0);
    seconds(1);
    Counting<Present>* p = present_at(car->position()[0], 3, car->position()[2]);
    int before = presents_collected;
    seconds(3); // it lands on the car and stays in contact for many steps
    EXPECT_GT(p->touches, 1);
    EXPECT_GT(car->touches, 1);
    EXPECT_TRUE(p->collected());
    EXPECT_EQ(presents_collected, before + 1);
    EXPECT_FLOAT_EQ(p->colour()[0], 0.5f);
    EXPECT_FLOAT_EQ(p->colour()[1], 0.5f);
    EXPECT_FLOAT_EQ(p->colour()[2], 0.5f);
    EXPECT_EQ(p->touch_marker(), Untouched);
}

TEST_F(TouchTest, TwoPresentsTouchedInOneStepCountTwo) {
    car_at(0, 3, 0);
    // Both overlap the chassis in the very first collision pass.
    Counting<Present>* a = present_at(-1.4f, 4.2f, 0);
    Counting<Present>* b = present_at(1.4f, 4.2f, 0);
    int before = presents_collected;
    steps(1);
    EXPECT_EQ(a->touches, 1);
    EXPECT_EQ(b->touches, 1);
    EXPECT_EQ(car->touches, 2);
    EXPECT_EQ(presents_collected, before + 2);
}

TEST_F(TouchTest, TheCarTouchingTheRampsOrTheSnowmanNotifiesThem) {
    struct Case {
        const char* target;
        float x, y, z; // the chassis, dropped from just above the shape
        bool ramps;    // which of the two it lands on
    };
    const Case cases[] = {
        {"the top shelf", 0.5f, 28.5f, 8, true},
        {"the snowman's head", 48, 44.5f, -48, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.target);
        fresh_world();
        add_room();
        const float ramps_at[3] = {0, 0, 0};
        const float snowman_at[3] = {48, 0, -48};
        Counting<Ramps>* ramps = new Counting<Ramps>(ramps_at);
        Counting<Frosty>* snowman = new Counting<Frosty>(snowman_at);
        world->add(ramps);
        world->add(snowman);
        car_at(c.x, c.y, c.z);
        seconds(0.5f);
        EXPECT_EQ(ramps->touches > 0, c.ramps);
        EXPECT_EQ(snowman->touches > 0, !c.ramps);
        EXPECT_GT(car->touches, 0);
        EXPECT_EQ(room->touches, 0);
    }
}
