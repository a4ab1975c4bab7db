#pragma once

// A real ODE world on a headless device and the build's data.zip, with
// helpers to step it and to look at its bodies.

#include <memory>
#include <vector>

#include <gtest/gtest.h>

#include "assets/DataLibrary.h"
#include "sim/DynamicsWorld.h"
#include "sim/SceneCast.h"
#include "tests/sim/HeadlessDevice.h"

constexpr float StepTime = 0.025f; // seconds, the game's step
constexpr int StepsPerSecond = 40;

class SimFixture : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // Throws the world away for a new, empty one.
    void fresh_world();
    // The room as the game places it, nothing else.
    void room_only();
    void the_whole_scene();
    void steps(int count);
    void seconds(float simulated) { steps(static_cast<int>(simulated * StepsPerSecond + 0.5f)); }

    HeadlessDevice device;
    DataLibrary library;
    SceneCast cast; // environment and player: the world keeps them but does not own them
    std::unique_ptr<DynamicsWorld> world;
};

// The sound layer on SDL's "dummy" driver, which plays in real time with no device.
void start_dummy_sound();

// Every body of the world: position finite and inside the room, with this margin.
::testing::AssertionResult inside_room(dBodyID body, float margin);
// Up axis (y column of the rotation) of a body.
float up_y(dBodyID body);
float speed(dBodyID body);

// The bodies of the listed objects and the player, in list order.
std::vector<dBodyID> all_bodies(DynamicsWorld& world);

// What the ODE world holds, as its own export lists it.
int ode_bodies(dWorldID world);
int ode_joints(dWorldID world);
// Nothing listed, no player or environment, and no geom, body or joint in ODE.
::testing::AssertionResult empty_world(const DynamicsWorld& world);
