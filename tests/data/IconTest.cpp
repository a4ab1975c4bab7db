// The desktop icon at each size: written in the icon theme's layout as RGBA
// PNGs, centred with nothing cut off, with soft edges on a clear ground.

#include <gtest/gtest.h>

#include <png.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <set>
#include <string>

#include <unistd.h>

#include "data/GeneratorError.h"
#include "data/Icon.h"
#include "tests/data/PngFile.h"
#include "tests/data/ZipScan.h"

namespace {

using namespace datagen;

constexpr float MinSpan = 0.75f; // of the icon's width and height
constexpr size_t MinDistinctColours = 16;

uint8_t alpha_at(const RgbaImage& image, int x, int y) {
    return image.pixels[(size_t(y) * size_t(image.width) + size_t(x)) * 4 + 3];
}

class IconSize : public ::testing::TestWithParam<int> {};

TEST_P(IconSize, FillsTheSquareWithoutTouchingItsEdges) {
    const int size = GetParam();
    const RgbaImage icon = paint_icon(size);
    ASSERT_EQ(icon.width, size);
    ASSERT_EQ(icon.height, size);
    ASSERT_EQ(icon.pixels.size(), size_t(size) * size_t(size) * 4);

    int left = size, right = -1, top = size, bottom = -1;
    size_t partial = 0;
    std::set<uint32_t> colours;
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            const uint8_t a = alpha_at(icon, x, y);
            if (a == 0) continue;
            left = std::min(left, x);
            right = std::max(right, x);
            top = std::min(top, y);
            bottom = std::max(bottom, y);
            if (a < 255) partial++;
            const uint8_t* p = &icon.pixels[(size_t(y) * size_t(size) + size_t(x)) * 4];
            colours.insert(uint32_t(p[0]) << 16 | uint32_t(p[1]) << 8 | p[2]);
        }
    }
    ASSERT_GE(right, 0) << "nothing drawn";
    EXPECT_GE(left, 1);
    EXPECT_GE(top, 1);
    EXPECT_LE(right, size - 2);
    EXPECT_LE(bottom, size - 2);
    EXPECT_GE(float(right - left + 1), MinSpan * float(size));
    EXPECT_GE(float(bottom - top + 1), MinSpan * float(size));
    EXPECT_EQ(alpha_at(icon, size / 2, size / 2), 255);
    EXPECT_GT(partial, size_t(size)) << "edges are not antialiased";
    EXPECT_GE(colours.size(), MinDistinctColours);
}

INSTANTIATE_TEST_SUITE_P(Icon, IconSize, ::testing::ValuesIn(IconSizes));

// A folder of this process's own, so that suites run side by side on one machine do not meet.
std::filesystem::path scratch(const char* name) {
    return std::filesystem::path(testing::TempDir()) / (std::string(name) + "-" + std::to_string(getpid()));
}

TEST(Icon, IsWrittenInTheThemeLayoutBesideTheArchive) {
    const std::filesystem::path folder = scratch("icon-theme-test");
    std::filesystem::remove_all(folder);
    write_icons_beside((folder / "data.zip").string());
    for (int size : IconSizes) {
        SCOPED_TRACE(size);
        const std::string edge = std::to_string(size);
        const std::filesystem::path file = folder / "icons/hicolor" / (edge + "x" + edge) / "apps/frimble.png";
        const datatest::DecodedPng png = datatest::decode_png(datatest::read_file(file.string()));
        EXPECT_EQ(png.width, uint32_t(size));
        EXPECT_EQ(png.height, uint32_t(size));
        EXPECT_EQ(png.bit_depth, 8);
        EXPECT_EQ(png.colour_type, PNG_COLOR_TYPE_RGB_ALPHA);
        EXPECT_EQ(png.pixels, paint_icon(size).pixels);
    }
    std::filesystem::remove_all(folder);
}

TEST(Icon, UnwritableFolderIsAnError) {
    const std::filesystem::path blocker = scratch("icon-blocker");
    std::filesystem::remove_all(blocker);
    // A plain file where the folder holding the icons would have to be.
    std::FILE* file = std::fopen(blocker.c_str(), "w");
    ASSERT_NE(file, nullptr);
    std::fclose(file);
    EXPECT_THROW(write_icons_beside((blocker / "data.zip").string()), GeneratorError);
    std::filesystem::remove(blocker);
}

} // namespace
