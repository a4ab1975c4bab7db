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

namespace {

uint32_t le16(const std::vector<uint8_t>& b, size_t at) { return uint32_t(b[at]) | uint32_t(b[at + 1]) << 8; }
uint32_t le32(const std::vector<uint8_t>& b, size_t at) { return le16(b, at) | le16(b, at + 2) << 16; }

} // namespace

// The Windows program's icon: its directory points at each bitmap, whose
// header, pixels (bottom row first, B G R A) and mask the system reads.
TEST(Icon, IcoFileHoldsEachPictureAsABitmap) {
    RgbaImage one;
    one.width = 2;
    one.height = 2;
    // Top row red then green, bottom row blue then clear white.
    one.pixels = {255, 0, 0, 255, 0, 255, 0, 128, 0, 0, 255, 255, 255, 255, 255, 0};
    RgbaImage wide;
    wide.width = 33; // the mask's row takes two words
    wide.height = 1;
    wide.pixels.assign(33 * 4, 7);
    const std::vector<uint8_t> ico = encode_ico({one, wide});
    ASSERT_GE(ico.size(), 6u + 32u);
    EXPECT_EQ(le16(ico, 0), 0u);
    EXPECT_EQ(le16(ico, 2), 1u);
    EXPECT_EQ(le16(ico, 4), 2u);
    struct Entry {
        int width, height;
        uint32_t bytes;
    };
    const Entry entries[] = {{2, 2, 40 + 16 + 8}, {33, 1, 40 + 132 + 8}};
    uint32_t expected_offset = 6 + 2 * 16;
    for (int i = 0; i < 2; i++) {
        SCOPED_TRACE(i);
        const size_t e = 6 + 16 * size_t(i);
        EXPECT_EQ(ico[e], entries[i].width);
        EXPECT_EQ(ico[e + 1], entries[i].height);
        EXPECT_EQ(le16(ico, e + 4), 1u);
        EXPECT_EQ(le16(ico, e + 6), 32u);
        EXPECT_EQ(le32(ico, e + 8), entries[i].bytes);
        EXPECT_EQ(le32(ico, e + 12), expected_offset);
        const size_t b = expected_offset;
        ASSERT_LE(b + entries[i].bytes, ico.size());
        EXPECT_EQ(le32(ico, b), 40u);
        EXPECT_EQ(le32(ico, b + 4), uint32_t(entries[i].width));
        EXPECT_EQ(le32(ico, b + 8), uint32_t(entries[i].height) * 2);
        EXPECT_EQ(le16(ico, b + 14), 32u);
        expected_offset += entries[i].bytes;
    }
    EXPECT_EQ(ico.size(), expected_offset);
    // The 2 x 2 picture's pixels: the bottom row (blue, clear white) first.
    const size_t pixels = 6 + 2 * 16 + 40;
    const std::vector<uint8_t> want = {255, 0, 0, 255, 255, 255, 255, 0, 0, 0, 255, 255, 0, 255, 0, 128};
    EXPECT_EQ(std::vector<uint8_t>(ico.begin() + pixels, ico.begin() + pixels + 16), want);
    // And its mask: two rows of one word, all clear.
    EXPECT_EQ(std::vector<uint8_t>(ico.begin() + pixels + 16, ico.begin() + pixels + 24), std::vector<uint8_t>(8, 0));

    RgbaImage too_large;
    too_large.width = 257;
    too_large.height = 1;
    too_large.pixels.assign(257 * 4, 0);
    EXPECT_THROW(encode_ico({too_large}), GeneratorError);
}
