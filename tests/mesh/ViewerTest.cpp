// Tests that frimble-viewer draws every model's shadow on the floor.

#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "tests/mesh/ZipMembers.h"
#include "tests/tesk/support/DisplayKeeper.h"
#include "tests/tesk/support/ScreenshotPicture.h"
#include "tests/tesk/support/XServer.h"

// Runs frimble-viewer on every mesh of data.zip and compares its screenshot
// with one of the same view drawn without the shadow volume. The screenshots
// with shadows stay in the build directory, one per model.

namespace {

constexpr int Width = 640;
constexpr int Height = 480;
// A floor pixel counts as shadowed when its three channels together lose at least this much.
constexpr int ShadowDrop = 60;

int run_viewer(const std::string& model, const std::string& shot, bool shadows) {
    std::string command = std::string("'") + FRIMBLE_VIEWER + "' -data '" + FRIMBLE_BUILD_DIR + "/data.zip'" +
                          " -width " + std::to_string(Width) + " -height " + std::to_string(Height) + " -screenshot '" +
                          shot + "'" + (shadows ? "" : " -noshadow") + " " + model;
    int status = std::system(command.c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

std::string model_name(const std::string& member) {
    size_t slash = member.rfind('/'), dot = member.rfind('.');
    return member.substr(slash + 1, dot - slash - 1);
}

} // namespace

TEST(Viewer, EveryModelCastsItsShadowOnTheFloor) {
    tesk_test::SharedDisplay display;
    std::string why;
    ASSERT_TRUE(display.acquire(&why)) << why;
    DisplayKeeper keeper; // the viewer runs one after another must not meet a server reset
    ASSERT_NE(keeper.display(), nullptr);
    std::vector<ZipMember> meshes = zip_members(std::string(FRIMBLE_BUILD_DIR) + "/data.zip", "mesh/", ".ms3d");
    ASSERT_FALSE(meshes.empty()) << "no meshes in data.zip";

    for (const ZipMember& m : meshes) {
        std::string name = model_name(m.name);
        SCOPED_TRACE(name);
        std::string shot = std::string(FRIMBLE_BUILD_DIR) + "/" + name + ".png";
        std::string plain = testing::TempDir() + "viewer-" + name + "-noshadow.png";
        std::remove(shot.c_str());
        ASSERT_EQ(run_viewer(name, shot, true), 0);
        ASSERT_EQ(run_viewer(name, plain, false), 0);
        ScreenshotPicture lit, flat;
        ASSERT_TRUE(read_screenshot(shot, lit));
        ASSERT_TRUE(read_screenshot(plain, flat));
        ASSERT_EQ(lit.width, Width);
        ASSERT_EQ(lit.height, Height);
        ASSERT_EQ(flat.rgb.size(), lit.rgb.size());

        // The light stands to the right of the camera and a little towards
        // it: the shadow falls to the left, behind the model.
        long darker = 0, sum_x = 0, brighter = 0;
        for (int y = 0; y < Height; y++) {
            for (int x = 0; x < Width; x++) {
                int d = flat.sum(x, y) - lit.sum(x, y);
                if (d >= ShadowDrop) {
                    darker++;
                    sum_x += x;
                }
                brighter += d < -3;
            }
        }
        // The flat keyboard casts the smallest shadow: about 1100 pixels.
        EXPECT_GT(darker, Width * Height / 500) << "hardly any shadow";
        if (darker) {
            EXPECT_LT(sum_x / darker, Width / 2) << "the shadow is on the side of the light";
        }
        EXPECT_EQ(brighter, 0) << "the shadow pass lit something";

        // Away from the model, on the light's side, the floor is lit and untouched.
        for (int y = Height - 60; y < Height - 20; y += 4) {
            for (int x = Width - 80; x < Width - 20; x += 4) {
                ASSERT_GT(lit.sum(x, y), 300) << "not lit floor at " << x << ", " << y;
                ASSERT_NEAR(lit.sum(x, y), flat.sum(x, y), 3) << x << ", " << y;
            }
        }
        std::remove(plain.c_str());
    }
}
