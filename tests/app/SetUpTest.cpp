// The real set-up on a scripted device with a data.zip that lacks one member:
// all or nothing, so a failed set-up leaves no world and an empty scene, and
// the run ends with the error's report as before.

#include <string>

#include <gtest/gtest.h>

#include "app/GameScene.h"
#include "sim/DynamicsWorld.h"
#include "support/GameSession.h"
#include "tests/sim/TrimmedArchive.h"

using namespace app_test;

namespace {

// What the failed set-up left, looked at before the teardown.
struct Leftovers {
    int listed = -1;
    bool player = true;
    bool environment = true;
    bool cast = true;
    bool font = true;
    bool intro = true;
};

} // namespace

TEST(SetUp, AFailedSetUpLeavesNoWorldAndAnEmptyScene) {
    std::string why;
    if (!game_display(&why)) GTEST_SKIP() << why;
    const MissingMember cases[] = {
        {"texture/pt82.png", "the scene's last object"},
        {"texture/font.png", "the font, once the scene is whole"},
        {"soundtrack/q-zel99.xm", "the intro tune, the last load"},
    };
    for (const MissingMember& c : cases) {
        SCOPED_TRACE(c.stops_at);
        const TrimmedArchive archive(c.member);
        ASSERT_TRUE(archive.ok());
        Script s;
        s.folder = archive.folder();
        Leftovers left;
        s.after_failed_setup = [&left](GameScene& scene) {
            const DynamicsWorld* world = DynamicsWorld::instance();
            left.listed = world->count();
            left.player = world->player() != nullptr;
            left.environment = world->environment() != nullptr;
            left.cast = scene.cast.room || scene.cast.car;
            left.font = scene.font_texture || scene.font.texture;
            left.intro = scene.intro.mesh || scene.intro.texture || scene.intro.music;
        };
        testing::internal::CaptureStdout();
        const GameRun run = run_script(s);
        const std::string out = testing::internal::GetCapturedStdout();
        EXPECT_EQ(run.result, -1);
        EXPECT_EQ(out, "Error: DataLibrary::get - file not found. Panic.\n");
        EXPECT_EQ(run.play_start, -1);
        EXPECT_EQ(left.listed, 0);
        EXPECT_FALSE(left.player);
        EXPECT_FALSE(left.environment);
        EXPECT_FALSE(left.cast);
        EXPECT_FALSE(left.font);
        EXPECT_FALSE(left.intro);
    }
}
