// The world's bookkeeping with recording objects: the order of its passes,
// the object list and its overflow, gravity, the camera record and the stage.

#include <algorithm>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "mirel/core/Error.h"
#include "sim/DynamicsEnvironment.h"
#include "sim/DynamicsPlayer.h"
#include "sim/DynamicsWorld.h"
#include "sim/WorldStage.h"
#include "tests/sim/HeadlessDevice.h"

namespace {

using Log = std::vector<std::string>;

// Writes "name call" for every operation the world calls.
template <class Base>
class Recording : public Base {
public:
    Recording(Log& log, const char* name) : m_log(log), m_name(name) {}
    ~Recording() override { note("deleted"); }
    void create_body(dWorldID world, dSpaceID space) override { note(world && space ? "create_body" : "no world"); }
    void update() override { note("update"); }
    void load(Tesk::Device3D* device, DataLibrary*) override { note(device ? "load" : "load without device"); }
    void draw() override { note("draw"); }
    void build_shadow(const float light[3]) override {
        note("build_shadow " + std::to_string(int(light[0])) + " " + std::to_string(int(light[1])) + " " +
             std::to_string(int(light[2])));
    }
    void draw_shadow() override { note("draw_shadow"); }
    void reset() override { note("reset"); }
    void touch(int) override { note("touch"); }

protected:
    void note(const std::string& what) { m_log.push_back(m_name + " " + what); }

private:
    Log& m_log;
    std::string m_name;
};

using RecordingObject = Recording<DynamicsObject>;
using RecordingEnvironment = Recording<DynamicsEnvironment>;

class RecordingPlayer : public Recording<DynamicsPlayer> {
public:
    using Recording::Recording;
    void throttle(const float&) override {}
    void steer(const float&, const bool&) override {}
    void push(const float*, const float*) override {}
    const float* position() override { return m_position; }
    const float* previous_position() override { return m_position; }
    const float* orientation() override { return m_orientation; }
    float* throttle_value() override { return &m_value; }
    float* steering_value() override { return &m_value; }

private:
    float m_position[3] = {0, 0, 0};
    float m_orientation[4] = {1, 0, 0, 0};
    float m_value = 0;
};

class RecordingStage : public WorldStage {
public:
    explicit RecordingStage(Log& log) : m_log(log) {}
    void move_camera(DynamicsWorld& world) override {
        m_log.push_back(world.camera() ? "stage move_camera" : "stage without camera");
    }
    void render(DynamicsWorld&, int detail) override { m_log.push_back("stage render " + std::to_string(detail)); }

private:
    Log& m_log;
};

class WorldTest : public ::testing::Test {
protected:
    void SetUp() override { world.init(&device, nullptr, 64); }

    // Environment, two listed objects and a player; the log starts empty.
    void populate() {
        world.set_environment(&environment);
        world.add(new RecordingObject(log, "a"));
        world.add(new RecordingObject(log, "b"));
        world.set_player(&player);
        log.clear();
    }

    Log log;
    HeadlessDevice device;
    RecordingEnvironment environment{log, "room"};
    RecordingPlayer player{log, "car"};
    DynamicsWorld world;
};

} // namespace

TEST_F(WorldTest, JoiningBuildsThenLoads) {
    world.set_environment(&environment);
    world.add(new RecordingObject(log, "a"));
    world.set_player(&player);
    EXPECT_EQ(log, (Log{"room create_body", "room load", "a create_body", "a load", "car create_body", "car load"}));
    EXPECT_EQ(world.count(), 1);
    EXPECT_EQ(world.environment(), &environment);
    EXPECT_EQ(world.player(), &player);
}

TEST_F(WorldTest, PassesVisitTheirObjectsInOrder) {
    populate();
    struct Case {
        const char* pass;
        void (DynamicsWorld::*run)();
        Log expected;
    };
    const Case cases[] = {
        {"draw all", &DynamicsWorld::draw_all, {"room draw", "a draw", "b draw", "car draw"}},
        // The room casts no shadow.
        {"build shadows",
         &DynamicsWorld::build_shadows,
         {"a build_shadow 60 120 0", "b build_shadow 60 120 0", "car build_shadow 60 120 0"}},
        {"draw shadows", &DynamicsWorld::draw_shadows, {"a draw_shadow", "b draw_shadow", "car draw_shadow"}},
        {"reset", &DynamicsWorld::reset, {"room reset", "a reset", "b reset", "car reset"}},
    };
    for (const Case& c : cases) {
        log.clear();
        (world.*c.run)();
        EXPECT_EQ(log, c.expected) << c.pass;
    }
}

TEST_F(WorldTest, StepUpdatesEveryObjectThenMovesTheCameraThroughTheStage) {
    populate();
    world.step(0.025f);
    EXPECT_EQ(log, (Log{"room update", "a update", "b update", "car update"}));

    RecordingStage stage(log);
    world.set_stage(&stage);
    log.clear();
    world.step(0.025f);
    world.render(2);
    EXPECT_EQ(log, (Log{"room update", "a update", "b update", "car update", "stage move_camera", "stage render 2"}));
}

TEST_F(WorldTest, RenderWithoutAStageDrawsNothing) {
    populate();
    world.render(2);
    EXPECT_EQ(log, Log{});
}

TEST_F(WorldTest, ResetWithAnEmptyListStillResetsRoomAndPlayer) {
    world.set_environment(&environment);
    world.set_player(&player);
    log.clear();
    world.reset();
    EXPECT_EQ(log, (Log{"room reset", "car reset"}));
}

TEST_F(WorldTest, TheObjectAfterTheLastPlaceIsBuiltButNotListed) {
    for (int i = 0; i < 64; i++) world.add(new RecordingObject(log, "present"));
    RecordingObject extra(log, "extra");
    log.clear();
    try {
        world.add(&extra);
        ADD_FAILURE() << "the 65th object was listed";
    } catch (const mirel::BaseError& error) {
        EXPECT_STREQ(error.message(), "DynamicsWorld: Object buffer overflow.");
    }
    EXPECT_EQ(world.count(), 64);
    EXPECT_EQ(log, (Log{"extra create_body", "extra load"}));
    log.clear();
    world.step(0.025f);
    EXPECT_EQ(log.size(), 64u);
    EXPECT_EQ(std::count(log.begin(), log.end(), "extra update"), 0);
}

// A missing mesh or texture throws from load; the object, handed over with
// new, would otherwise be left with no owner.
TEST_F(WorldTest, AnObjectWhoseLoadFailsIsDeleted) {
    class FailingObject : public RecordingObject {
    public:
        using RecordingObject::RecordingObject;
        void load(Tesk::Device3D*, DataLibrary*) override { throw mirel::BaseError("no mesh"); }
    };
    EXPECT_THROW(world.add(new FailingObject(log, "broken")), mirel::BaseError);
    EXPECT_EQ(log, (Log{"broken create_body", "broken deleted"}));
    EXPECT_EQ(world.count(), 0);
}

TEST_F(WorldTest, ListedObjectsAreDeletedWithTheWorldButNotRoomOrPlayer) {
    Log own;
    RecordingEnvironment room(own, "room");
    RecordingPlayer car(own, "car");
    {
        HeadlessDevice other;
        DynamicsWorld local;
        local.init(&other, nullptr, 4);
        local.set_environment(&room);
        local.add(new RecordingObject(own, "a"));
        local.set_player(&car);
        own.clear();
    }
    EXPECT_EQ(own, (Log{"a deleted"}));
}

TEST_F(WorldTest, GravityIsZeroBeforeInitAndReadsBackWhatWasSet) {
    DynamicsWorld fresh;
    float g[3] = {1, 1, 1};
    fresh.gravity(g);
    EXPECT_EQ(g[0], 0);
    EXPECT_EQ(g[1], 0);
    EXPECT_EQ(g[2], 0);
    fresh.set_gravity(0, 9.8f, 0); // before init: nothing to set
    fresh.gravity(g);
    EXPECT_EQ(g[1], 0);

    world.gravity(g);
    EXPECT_FLOAT_EQ(g[1], -9.8f);
    world.set_gravity(0, 9.8f, 0);
    world.gravity(g);
    EXPECT_FLOAT_EQ(g[0], 0);
    EXPECT_FLOAT_EQ(g[1], 9.8f);
    EXPECT_FLOAT_EQ(g[2], 0);
}

TEST_F(WorldTest, InitSetsTheCameraRecordTheLightAndOdesDefaults) {
    const Camera* c = world.camera();
    EXPECT_EQ(c->mode, CameraNear);
    EXPECT_EQ(c->sub_mode, 0);
    EXPECT_FLOAT_EQ(c->half_fov, 30.0f);
    EXPECT_FLOAT_EQ(c->aspect, 1.3333334f);
    EXPECT_FLOAT_EQ(c->near, 0.1f);
    const float eye[3] = {0, 0, 12}, target[3] = {0, 0, 0}, up[3] = {0, 1, 0};
    for (int i = 0; i < 3; i++) {
        EXPECT_EQ(c->eye[i], eye[i]);
        EXPECT_EQ(c->target[i], target[i]);
        EXPECT_EQ(c->up[i], up[i]);
    }
    EXPECT_EQ(c->device, &device);
    EXPECT_NE(c->transform, nullptr);
    const float* light = world.light_position();
    EXPECT_EQ(light[0], 60);
    EXPECT_EQ(light[1], 120);
    EXPECT_EQ(light[2], 0);
    EXPECT_DOUBLE_EQ(dWorldGetERP(world.ode_world()), 0.2);
    EXPECT_DOUBLE_EQ(dWorldGetCFM(world.ode_world()), 1e-5);
    EXPECT_EQ(DynamicsWorld::owner(world.ode_world()), &world);
}
