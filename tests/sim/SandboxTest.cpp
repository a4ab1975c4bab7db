// frimble-sandbox under X: the settled scene drawn with and without its
// shadow volumes. The screenshot with shadows stays in the build directory.

#include <gtest/gtest.h>

#include <png.h>
#include <sys/wait.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "tests/tesk/support/DisplayKeeper.h"
#include "tests/tesk/support/XServer.h"

namespace {

constexpr int Width = 640;
constexpr int Height = 480;
constexpr int ShadowDrop = 60; // summed over the three channels

struct Picture {
    int width = 0, height = 0;
    std::vector<unsigned char> rgb;
    int sum(size_t pixel) const { return rgb[3 * pixel] + rgb[3 * pixel + 1] + rgb[3 * pixel + 2]; }
};

bool read_png(const std::string& path, Picture& out) {
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&image, path.c_str())) return false;
    image.format = PNG_FORMAT_RGB;
    out.width = static_cast<int>(image.width);
    out.height = static_cast<int>(image.height);
    out.rgb.resize(PNG_IMAGE_SIZE(image));
    bool ok = png_image_finish_read(&image, nullptr, out.rgb.data(), 0, nullptr) != 0;
    png_image_free(&image);
    return ok;
}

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
    Picture lit, flat;
    ASSERT_TRUE(read_png(shot, lit));
    ASSERT_TRUE(read_png(plain, flat));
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
