// The keyboard on the sound layer's "dummy" driver, which plays in real time:
// its beat kicks, and what contacts with the player do to its tune.

#include <algorithm>
#include <chrono>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "sim/CasioKeyboard.h"
#include "sim/DynamicsPlayer.h"
#include "sound/SoundModule.h"
#include "tests/sim/SimFixture.h"

namespace {

// A player with no body whose last step covered the distance it is told.
class ScriptedPlayer : public DynamicsPlayer {
public:
    void create_body(dWorldID, dSpaceID) override {}
    void update() override {}
    void load(Tesk::Device3D*, DataLibrary*) override {}
    void draw() override {}
    void build_shadow(const float*) override {}
    void draw_shadow() override {}
    void touch(int) override {}
    void throttle(const float&) override {}
    void steer(const float&, const bool&) override {}
    void push(const float*, const float*) override {}
    const float* position() override { return m_position; }
    const float* previous_position() override { return m_previous; }
    const float* orientation() override { return m_orientation; }
    float* throttle_value() override { return &m_value; }
    float* steering_value() override { return &m_value; }

    void moved(float distance) { m_position[0] = m_previous[0] + distance; }

private:
    float m_position[3] = {10, 0, 0};
    float m_previous[3] = {10, 0, 0};
    float m_orientation[4] = {1, 0, 0, 0};
    float m_value = 0;
};

// An order inside the first phrase that no restart would choose.
constexpr int PlainOrder = 3;

bool is_start_order(int order) {
    const int* end = CasioKeyboard::StartOrders + CasioKeyboard::StartOrderCount;
    return std::find(CasioKeyboard::StartOrders, end, order) != end;
}

class KeyboardTest : public SimFixture {
protected:
    void SetUp() override {
        SimFixture::SetUp();
        start_dummy_sound();
        room_only();
        world->set_player(&player);
        const float position[3] = {0, 0.6f, 0};
        const float level[4] = {0, 0, 0, 0};
        keyboard = new CasioKeyboard(position, level);
        world->add(keyboard);
        steps(1); // the first update starts the tune
    }

    // One step in which the player touches the keyboard after moving this far.
    void contact(float distance) {
        player.moved(distance);
        keyboard->touch(0);
        steps(1);
    }

    ScriptedPlayer player;
    CasioKeyboard* keyboard = nullptr;
};

} // namespace

TEST_F(KeyboardTest, TheTuneStartsOnTheFirstUpdateAtAStartOrder) {
    EXPECT_TRUE(keyboard->tune()->is_playing());
    EXPECT_TRUE(is_start_order(keyboard->tune()->get_order())) << keyboard->tune()->get_order();
}

// Kicks land on every 4th row, every 8th at speed 3, and once per row at most:
// watched while the tune plays in real time from a phrase at each speed.
TEST_F(KeyboardTest, KicksFallOnTheBeatOncePerRow) {
    struct Case {
        int order;
        int speed;
    };
    for (const Case c : {Case{0, 6}, Case{7, 3}}) {
        SCOPED_TRACE(c.order);
        keyboard->tune()->set_order(c.order);
        int kicks = 0, rows_seen = 0, at_speed = 0;
        int previous_row = keyboard->last_row();
        const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(1500);
        while (std::chrono::steady_clock::now() < end) {
            steps(1);
            const int row = keyboard->last_row();
            const int speed = keyboard->tune()->get_speed();
            // The force stays in the body's accumulator until the next step.
            const bool kicked = dBodyGetForce(keyboard->body())[1] < -799;
            if (speed == c.speed) at_speed++;
            if (row != previous_row) rows_seen++;
            if (kicked) {
                kicks++;
                EXPECT_NE(row, previous_row) << "kicked twice on row " << row;
                EXPECT_EQ(row & (speed == 3 ? 7 : 3), 0) << "kicked on row " << row << " at speed " << speed;
            } else if (row != previous_row) {
                EXPECT_NE(row & (speed == 3 ? 7 : 3), 0) << "no kick on beat row " << row;
            }
            previous_row = row;
            std::this_thread::sleep_for(std::chrono::milliseconds(4));
        }
        EXPECT_GT(at_speed, 0);
        EXPECT_GE(rows_seen, 8); // about 13 rows at speed 6, 33 at speed 3
        EXPECT_GE(kicks, 2);
    }
}

TEST_F(KeyboardTest, OnlyTheFirstStepOfAContactRestartsTheTune) {
    SoundModule* tune = keyboard->tune();
    tune->set_order(PlainOrder);
    contact(0.1f);
    EXPECT_TRUE(is_start_order(tune->get_order())) << tune->get_order();
    EXPECT_TRUE(keyboard->touched_before());

    tune->set_order(PlainOrder);
    contact(0.1f); // still touching
    EXPECT_EQ(tune->get_order(), PlainOrder);

    steps(1); // contact over
    EXPECT_FALSE(keyboard->touched_before());
    contact(0.1f);
    EXPECT_TRUE(is_start_order(tune->get_order())) << tune->get_order();
    EXPECT_FALSE(keyboard->struck());
}

TEST_F(KeyboardTest, AFastHitStopsTheTuneUntilTheNextUpdateAndGentleContactsThenChangeNothing) {
    SoundModule* tune = keyboard->tune();
    contact(0.4f); // not faster than the limit
    EXPECT_FALSE(keyboard->struck());
    steps(1);

    contact(0.5f);
    EXPECT_TRUE(keyboard->struck());
    EXPECT_FALSE(tune->is_playing());
    steps(1);
    EXPECT_TRUE(tune->is_playing());
    EXPECT_TRUE(is_start_order(tune->get_order())) << tune->get_order();

    for (int i = 0; i < 3; i++) {
        tune->set_order(PlainOrder);
        steps(1);
        contact(0.1f);
        EXPECT_EQ(tune->get_order(), PlainOrder);
        EXPECT_TRUE(tune->is_playing());
    }
    EXPECT_TRUE(keyboard->struck());
}
