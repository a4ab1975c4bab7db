// The scene set-up on a data.zip that lacks one member, trimmed with libzip
// (so this suite is built for Linux only): all or nothing.

#include <string>

#include <gtest/gtest.h>

#include "mirel/core/Error.h"
#include "sim/SceneCast.h"
#include "tests/sim/SimFixture.h"
#include "tests/sim/TrimmedArchive.h"

namespace {

// Scenes of their own, in worlds of their own.
using SceneSetUpTest = SimFixture;

} // namespace

// A member missing from data.zip stops the scene at the object that reads it.
// All or nothing: the world then names none of the objects placed before
// (the room and the car go with the set-up's cast) and keeps no geom, body
// or joint of them.
TEST_F(SceneSetUpTest, ASceneThatFailsHalfwayLeavesTheWorldEmpty) {
    const MissingMember cases[] = {
        {"mesh/room.ms3d", "the room, first of all"},
        {"texture/present.png", "the first present"},
        {"mesh/car_chassis.ms3d", "the car, after the presents"},
        {"texture/ramps.png", "the ramps, after the car"},
        {"soundtrack/PT82.xm", "the keyboard's tune, after its body"},
        {"texture/pt82.png", "the keyboard's texture, the last load"},
    };
    start_dummy_sound();
    for (const MissingMember& c : cases) {
        SCOPED_TRACE(c.stops_at);
        const TrimmedArchive archive(c.member);
        ASSERT_TRUE(archive.ok());
        DataLibrary broken;
        broken.open(archive.path().c_str());
        DynamicsWorld scene_world;
        scene_world.init(&device, &broken, 64);
        try {
            SceneCast never = populate_scene(scene_world);
            ADD_FAILURE() << "the scene was built without " << c.member;
        } catch (const mirel::BaseError& error) {
            EXPECT_STREQ(error.message(), "DataLibrary::get - file not found. Panic.");
        }
        EXPECT_TRUE(empty_world(scene_world));
        scene_world.step(StepTime);
    }
}
