// The textures in the archive, decoded with libpng: size, sample layout, and
// enough variety of colour that a painter did not silently leave a flat fill.

#include <gtest/gtest.h>

#include <png.h>

#include <set>
#include <string>

#include "tests/data/PngFile.h"
#include "tests/data/ZipScan.h"

namespace {

using namespace datatest;

struct TextureCase {
    const char* member;
    // Expected width and height alike, in pixels.
    uint32_t size;
};

// GoogleTest finds this overload by argument-dependent lookup and prints the member name for a
// parameter instead of the struct's raw bytes.
void PrintTo(const TextureCase& c, std::ostream* os) { *os << c.member; }

// Models upload their textures without alpha: all RGB, power-of-two squares.
const TextureCase ModelTextures[] = {
    {"texture/room.png", 512},        {"texture/ramps.png", 512}, {"texture/present.png", 256},
    {"texture/car_chassis.png", 512}, {"texture/pt82.png", 512},  {"texture/frosty.png", 512},
};

constexpr size_t MinDistinctColours = 200;

class ModelTexture : public ::testing::TestWithParam<TextureCase> {};

TEST_P(ModelTexture, IsAnEightBitRgbSquareWithRealContent) {
    const DecodedPng png = decode_png(built_member(GetParam().member));
    EXPECT_EQ(png.width, GetParam().size);
    EXPECT_EQ(png.height, GetParam().size);
    EXPECT_EQ(png.bit_depth, 8);
    EXPECT_EQ(png.colour_type, PNG_COLOR_TYPE_RGB);
    EXPECT_EQ(png.interlace, PNG_INTERLACE_NONE);
    // Fatal, unlike the checks above, because the colour loop takes three bytes a pixel; another
    // channel count would mix samples of neighbouring pixels.
    ASSERT_EQ(png.channels, 3);
    ASSERT_EQ(png.pixels.size(), size_t(png.width) * png.height * 3);
    std::set<uint32_t> colours;
    // Packs a pixel into one integer, so (1, 2, 3) counts as 0x010203. A flat fill would leave a
    // single entry in the set.
    for (size_t i = 0; i + 2 < png.pixels.size(); i += 3)
        colours.insert(uint32_t(png.pixels[i]) << 16 | uint32_t(png.pixels[i + 1]) << 8 | png.pixels[i + 2]);
    EXPECT_GE(colours.size(), MinDistinctColours);
}

INSTANTIATE_TEST_SUITE_P(Archive, ModelTexture, ::testing::ValuesIn(ModelTextures),
                         [](const ::testing::TestParamInfo<TextureCase>& info) {
                             // GoogleTest takes only letters, digits and underscores here and
                             // needs the names to be unique, so texture/car_chassis.png runs as
                             // car_chassis.
                             return member_stem(info.param.member);
                         });

TEST(FontTexture, IsAnEightBitRgbaImageOf512Square) {
    const DecodedPng png = decode_png(built_member("texture/font.png"));
    EXPECT_EQ(png.width, 512u);
    EXPECT_EQ(png.height, 512u);
    EXPECT_EQ(png.bit_depth, 8);
    EXPECT_EQ(png.colour_type, PNG_COLOR_TYPE_RGB_ALPHA);
    EXPECT_EQ(png.interlace, PNG_INTERLACE_NONE);
}

} // namespace
