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
#include "tests/sim/SimFixture.h"

namespace {

using Log = std::vector<std::string>;

// Writes "name call" for every operation the world calls.
template <class Base>
class Recording : public Base {
public:
    // The log is kept by reference and written to even from the destructor, so it has to outlive
    // each object that records in it.
    Recording(Log& log, const char* name) : m_log(log), m_name(name) {}
    ~Recording() override { note("deleted"); }
    // Logs "no world" when either handle is null, so a test that expects "create_body" also checks
    // that the world handed over a real ODE world and space.
    void create_body(dWorldID world, dSpaceID space) override { note(world && space ? "create_body" : "no world"); }
    void update() override { note("update"); }
    void load(Tesk::Device3D* device, DataLibrary*) override { note(device ? "load" : "load without device"); }
    void draw() override { note("draw"); }
    // The light is cut to whole numbers to keep the log text short: {60, 120, 0} gives
    // "build_shadow 60 120 0".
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

// Fills in the rest of the player interface with controls that do nothing and fixed values. The
// getters return pointers to members, valid as long as the player lives; throttle and steering
// share one value.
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

// Two bodies joined by a hinge, as the car's parts are: one with a box geom
// straight in the space, the other with a sphere in a geom group of the
// object's own.
void build_two_bodies(dWorldID world, dSpaceID space, DynamicsObject* owner) {
    dBodyID box_body = dBodyCreate(world);
    dGeomID box = dCreateBox(space, 1, 1, 1);
    dGeomSetBody(box, box_body);
    // The geom's data pointer names the object it belongs to.
    // AFailedJoinLeavesNothingOfTheObjectInTheWorld reads it back to see whose geoms are left.
    dGeomSetData(box, owner);
    // To the outer space the whole group is one geom, so an object built here adds two to
    // dSpaceGetNumGeoms: the box and the group. The sphere is counted only inside the group.
    dSpaceID group = dSimpleSpaceCreate(space);
    // With cleanup off, destroying the group does not destroy the sphere in it, so whoever takes
    // the object out has to destroy the sphere as well.
    dSpaceSetCleanup(group, 0);
    // In ODE a space is also a geom, which makes the cast valid. Only the group carries the owner;
    // the sphere's own data stays unset.
    dGeomSetData(reinterpret_cast<dGeomID>(group), owner);
    dBodyID ball_body = dBodyCreate(world);
    // Three units apart, the box (half width 0.5) and the sphere (radius 1) leave a gap of 1.5, so
    // the two do not touch each other.
    dBodySetPosition(ball_body, 3, 0, 0);
    dGeomSetBody(dCreateSphere(group, 1), ball_body);
    // The joint belongs to no joint group, and ODE does not delete a joint along with its bodies,
    // so it has to be destroyed by itself. ode_joints counts it.
    dJointID hinge = dJointCreateHinge(world, nullptr);
    dJointAttach(hinge, box_body, ball_body);
}

// A recording object with bodies and geoms in the world; its load throws when told to.
template <class Base>
class WithBodies : public Base {
public:
    using Base::Base;
    void create_body(dWorldID world, dSpaceID space) override {
        Base::create_body(world, space);
        // Passed on as a DynamicsObject pointer, the same type as world.object(0), so the two can
        // be compared later.
        build_two_bodies(world, space, this);
    }
    void load(Tesk::Device3D* device, DataLibrary* library) override {
        Base::load(device, library);
        // Thrown after create_body has run and the base has noted "load", so the bodies, geoms and
        // hinge are already in the world when the join fails.
        if (load_fails) throw mirel::BaseError("no mesh");
    }
    // Set after construction, because the inherited constructor takes just the log and the name.
    bool load_fails = false;
};

class RecordingStage : public WorldStage {
public:
    explicit RecordingStage(Log& log) : m_log(log) {}
    void move_camera(DynamicsWorld& world) override {
        // Notes whether the world already has a camera record at the moment the stage is asked to
        // move it.
        m_log.push_back(world.camera() ? "stage move_camera" : "stage without camera");
    }
    void render(DynamicsWorld&, int detail) override { m_log.push_back("stage render " + std::to_string(detail)); }

private:
    Log& m_log;
};

class WorldTest : public ::testing::Test {
protected:
    // The null library does no harm, as the recording objects ignore it. 64 is the length of the
    // object list, which the overflow test fills exactly.
    void SetUp() override { world.init(&device, nullptr, 64); }

    // Environment, two listed objects and a player; the log starts empty.
    void populate() {
        world.set_environment(&environment);
        // The world deletes what add receives, hence new; the environment and the player are
        // fixture members that it must not delete.
        world.add(new RecordingObject(log, "a"));
        world.add(new RecordingObject(log, "b"));
        world.set_player(&player);
        // Drops the create_body and load entries of the joins, so a test sees just the calls it
        // makes itself.
        log.clear();
    }

    Log log;
    HeadlessDevice device;
    RecordingEnvironment environment{log, "room"};
    RecordingPlayer player{log, "car"};
    // Declared last and so destroyed first: its listed objects still write "deleted" to the log,
    // and the device, room and player must be there until it is gone.
    DynamicsWorld world;
};

} // namespace

TEST_F(WorldTest, JoiningBuildsThenLoads) {
    world.set_environment(&environment);
    world.add(new RecordingObject(log, "a"));
    world.set_player(&player);
    EXPECT_EQ(log, (Log{"room create_body", "room load", "a create_body", "a load", "car create_body", "car load"}));
    // The count covers the list alone, without the room and the player.
    EXPECT_EQ(world.count(), 1);
    EXPECT_EQ(world.environment(), &environment);
    EXPECT_EQ(world.player(), &player);
}

TEST_F(WorldTest, PassesVisitTheirObjectsInOrder) {
    populate();
    struct Case {
        const char* pass;
        // A member pointer lets one loop run the four passes, which all take no arguments and
        // return nothing.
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
    // The objects' own draw is not called either: drawing a frame is left entirely to the stage.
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
    // On the stack, so add must not delete it when the list is full. That differs from a failed
    // load, where add deletes the object.
    RecordingObject extra(log, "extra");
    log.clear();
    try {
        world.add(&extra);
        ADD_FAILURE() << "the 65th object was listed";
    } catch (const mirel::BaseError& error) {
        EXPECT_STREQ(error.message(), "DynamicsWorld: Object buffer overflow.");
    }
    EXPECT_EQ(world.count(), 64);
    // The overflow is noticed only after the object has been built and loaded. No "extra deleted"
    // follows: the object stays with the caller.
    EXPECT_EQ(log, (Log{"extra create_body", "extra load"}));
    log.clear();
    world.step(0.025f);
    // One update for each listed object; there is no room, player or stage here to add entries.
    EXPECT_EQ(log.size(), 64u);
    EXPECT_EQ(std::count(log.begin(), log.end(), "extra update"), 0);
}

// A missing mesh or texture throws from load; the object, handed over with
// new, would otherwise be left with no owner.
TEST_F(WorldTest, AnObjectWhoseLoadFailsIsDeleted) {
    class FailingObject : public RecordingObject {
    public:
        using RecordingObject::RecordingObject;
        // Throws without noting "load", which is why the expected log goes straight from
        // create_body to deleted.
        void load(Tesk::Device3D*, DataLibrary*) override { throw mirel::BaseError("no mesh"); }
    };
    EXPECT_THROW(world.add(new FailingObject(log, "broken")), mirel::BaseError);
    EXPECT_EQ(log, (Log{"broken create_body", "broken deleted"}));
    EXPECT_EQ(world.count(), 0);
}

TEST_F(WorldTest, ListedObjectsAreDeletedWithTheWorldButNotRoomOrPlayer) {
    Log own;
    // Room and car live outside the inner block, so a "deleted" from either inside it could come
    // only from the world.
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
    // The block has ended and the local world with it, but room and car are still alive, so their
    // own destructors have not written yet.
    EXPECT_EQ(own, (Log{"a deleted"}));
}

TEST_F(WorldTest, GravityIsZeroBeforeInitAndReadsBackWhatWasSet) {
    DynamicsWorld fresh;
    // Starts at ones, so the zeros below prove that gravity() writes its result even before init.
    float g[3] = {1, 1, 1};
    fresh.gravity(g);
    EXPECT_EQ(g[0], 0);
    EXPECT_EQ(g[1], 0);
    EXPECT_EQ(g[2], 0);
    fresh.set_gravity(0, 9.8f, 0); // before init: nothing to set
    fresh.gravity(g);
    EXPECT_EQ(g[1], 0);

    // The fixture's world has been through init, which sets the downward pull of 9.8.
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
    // Compared in double to within a few last places: a value rounded through float, such as 0.2f,
    // would not pass.
    EXPECT_DOUBLE_EQ(dWorldGetERP(world.ode_world()), 0.2);
    EXPECT_DOUBLE_EQ(dWorldGetCFM(world.ode_world()), 1e-5);
    // The static lookup leads from an ODE world handle back to the DynamicsWorld that holds it.
    EXPECT_EQ(DynamicsWorld::owner(world.ode_world()), &world);
}

// A join whose load throws takes the object's geoms, bodies and joints out
// again, and only the object's: stepping on must not meet a geom that names
// an object the world let go.
TEST_F(WorldTest, AFailedJoinLeavesNothingOfTheObjectInTheWorld) {
    struct Case {
        const char* join;
        bool deleted; // the world deletes what add was given
    };
    const Case cases[] = {{"add", true}, {"set_environment", false}, {"set_player", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.join);
        DynamicsWorld local;
        local.init(&device, nullptr, 4);
        // An object that joined properly gives the baseline: 2 geoms in the outer space, 2 bodies
        // and 1 hinge. After the failed join these numbers must be the same, neither higher nor
        // lower.
        local.add(new WithBodies<RecordingObject>(log, "kept"));
        const int geoms = dSpaceGetNumGeoms(local.ode_space());
        ASSERT_EQ(geoms, 2);
        ASSERT_EQ(ode_bodies(local.ode_world()), 2);
        ASSERT_EQ(ode_joints(local.ode_world()), 1);
        WithBodies<RecordingEnvironment> room(log, "room");
        WithBodies<RecordingPlayer> car(log, "car");
        room.load_fails = car.load_fails = true;
        log.clear();
        const std::string join = c.join;
        if (join == "add") {
            // Not to be used after the throw, since add has deleted it by then. Room and car are
            // locals that the world must leave alone.
            auto* broken = new WithBodies<RecordingObject>(log, "broken");
            broken->load_fails = true;
            EXPECT_THROW(local.add(broken), mirel::BaseError);
        } else if (join == "set_environment") {
            EXPECT_THROW(local.set_environment(&room), mirel::BaseError);
        } else {
            EXPECT_THROW(local.set_player(&car), mirel::BaseError);
        }
        EXPECT_EQ(std::count(log.begin(), log.end(), "broken deleted"), c.deleted ? 1 : 0);
        EXPECT_EQ(local.count(), 1);
        EXPECT_EQ(local.environment(), nullptr);
        EXPECT_EQ(local.player(), nullptr);
        EXPECT_EQ(dSpaceGetNumGeoms(local.ode_space()), geoms);
        EXPECT_EQ(ode_bodies(local.ode_world()), 2);
        EXPECT_EQ(ode_joints(local.ode_world()), 1);
        // Equal counts alone could hide a swap, so each geom left, box and group, must still name
        // the kept object.
        for (int i = 0; i < geoms; i++) EXPECT_EQ(dGeomGetData(dSpaceGetGeom(local.ode_space(), i)), local.object(0));
        log.clear();
        // Stepping shows that neither the room nor the player stayed behind after its failed join:
        // just the kept object updates.
        local.step(0.025f);
        EXPECT_EQ(log, (Log{"kept update"}));
        log.clear();
    }
}

TEST_F(WorldTest, ClearDeletesTheListForgetsRoomAndPlayerAndEmptiesOde) {
    WithBodies<RecordingEnvironment> room(log, "room");
    WithBodies<RecordingPlayer> car(log, "car");
    world.set_environment(&room);
    world.add(new WithBodies<RecordingObject>(log, "a"));
    world.add(new WithBodies<RecordingObject>(log, "b"));
    world.set_player(&car);
    // Room, a, b and car bring two geoms and two bodies each: 4 x 2 = 8.
    ASSERT_EQ(dSpaceGetNumGeoms(world.ode_space()), 8);
    ASSERT_EQ(ode_bodies(world.ode_world()), 8);
    // The four boxes all sit at the origin and overlap, so clear is tried on a world that has been
    // stepped with shapes in contact.
    world.step(0.025f);
    log.clear();

    world.clear();
    // Only the list is deleted. Room and car get no entry, since they are locals of this test and
    // merely forgotten.
    EXPECT_EQ(log, (Log{"a deleted", "b deleted"}));
    EXPECT_TRUE(empty_world(world));
    log.clear();
    world.step(0.025f);
    EXPECT_EQ(log, Log{});

    // Still a world to build in.
    world.add(new WithBodies<RecordingObject>(log, "c"));
    EXPECT_EQ(world.count(), 1);
    // Just the box and group of the new object, so nothing of the earlier four came back.
    EXPECT_EQ(dSpaceGetNumGeoms(world.ode_space()), 2);
}
