// frimble-sandbox under X: the settled scene drawn with and without its
// shadow volumes. The screenshot with shadows stays in the build directory.

#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "tests/tesk/support/DisplayKeeper.h"
#include "tests/tesk/support/ScreenshotPicture.h"
#include "tests/tesk/support/XServer.h"

namespace {

constexpr int Width = 640;
constexpr int Height = 480;
constexpr int ShadowDrop = 60; // summed over the three channels

int run_sandbox(const std::string& shot, bool shadows) {
    const std::string command = std::string("'") + FRIMBLE_SANDBOX + "' -data '" + FRIMBLE_BUILD_DIR +
                                "/data.zip' -width " + std::to_string(Width) + " -height " +
                                std::to_string(Height) + " -settle 15 -screenshot '" + shot + "'" +
                                (shadows ? "" : " -noshadow");
    const int status = std::system(command.c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

} // namespace

TEST(Sandbox, TheSettledSceneCastsShadows) {
    tesk_test::SharedDisplay display;
    std::string why;
    ASSERT_TRUE(display.acquire(&why)) << why;
    DisplayKeeper keeper;
    ASSERT_NE(keeper.display(), nullptr);
    const std::string shot = std::string(FRIMBLE_BUILD_DIR) + "/sandbox.png";
    const std::string plain = testing::TempDir() + "sandbox-noshadow.png";
    std::remove(shot.c_str());
    ASSERT_EQ(run_sandbox(shot, true), 0);
    ASSERT_EQ(run_sandbox(plain, false), 0);
    ScreenshotPicture lit, flat;
    ASSERT_TRUE(read_screenshot(shot, lit));
    ASSERT_TRUE(read_screenshot(plain, flat));
    ASSERT_EQ(lit.width, Width);
    ASSERT_EQ(lit.height, Height);
    ASSERT_EQ(flat.rgb.size(), lit.rgb.size());

    size_t darker = 0, brighter = 0, black = 0;
    const size_t pixels = size_t(Width) * Height;
    for (size_t i = 0; i < pixels; i++) {
        const int d = flat.sum(i) - lit.sum(i);
        darker += d >= ShadowDrop;
        brighter += d < -3;
        black += lit.sum(i) < 6;
    }
    // The shelves alone throw a shadow over a tenth of the floor in view.
    EXPECT_GT(darker, pixels / 20) << "hardly any shadow";
    // The shadow pass adds no light; the keyboard's real-time beat may move a few pixels.
    EXPECT_LT(brighter, pixels / 200) << "the shadow pass lit something";
    EXPECT_LT(black, pixels / 100) << "parts of the view are not drawn";
    std::remove(plain.c_str());
}
