/*
 * Checks a generated font image, a 16 by 16 grid of cells, by measuring where the ink lies in each
 * cell. Ink means any nonzero alpha, as the colour must be white throughout. The measured boxes
 * are compared with the width table, with the cell's middle and with a baseline shared by both
 * character sets. The last test unpacks the font from the built archive and expects the same
 * pixels, and it is skipped when there is no archive to open.
 */
#include <cstring>
#include <string>

#include <gtest/gtest.h>
#include <png.h>
#include <zip.h>

#include "data/font/Font.h"
#include "data/font/GlyphWidths.h"

namespace {

constexpr int Size = 512;
constexpr int Cell = 32;
constexpr int MaxInk = Cell - 2; // wider table entries are capped to fit a cell

const RgbaImage& font() {
    // Generated on first use and then shared by the tests, which only read it.
    static const RgbaImage image = font_image();
    return image;
}

uint8_t alpha(const RgbaImage& image, int x, int y) {
    // Pixels are stored row by row in four bytes, with alpha the fourth.
    return image.pixels[(size_t(y) * size_t(image.width) + size_t(x)) * 4 + 3];
}

struct Ink {
    int left = -1, right = -1;    // first and last inked column within the cell, -1 if none
    int bottom = -1;              // last inked row within the cell
    bool empty() const { return left < 0; }
    int width() const { return right - left + 1; }
};

// Finds the box around a cell's nonzero alpha. Cell 33 is column 1, row 2, so its scan starts at
// pixel (32, 64). A blank cell keeps -1 in all fields.
Ink measure_cell(const RgbaImage& image, int cell) {
    Ink ink;
    const int x0 = (cell % 16) * Cell, y0 = (cell / 16) * Cell;
    for (int y = 0; y < Cell; ++y) {
        for (int x = 0; x < Cell; ++x) {
            if (!alpha(image, x0 + x, y0 + y)) continue;
            if (ink.left < 0 || x < ink.left) ink.left = x;
            if (x > ink.right) ink.right = x;
            if (y > ink.bottom) ink.bottom = y;
        }
    }
    return ink;
}

// Each set fills 128 cells starting at the space: 'A' is 33 in set 0 and 161 in set 1.
int cell_of(char c, int set) { return set * 128 + (c - 32); }

// Spaces and the codes without a glyph (127 and 128 to 159) stay empty.
bool blank_cell(int cell) {
    const int k = cell % 128;
    return k == 0 || k >= 95;
}

TEST(FontImage, IsA512SquareOfWhite) {
    const RgbaImage& image = font();
    ASSERT_EQ(Size, image.width);
    ASSERT_EQ(Size, image.height);
    ASSERT_EQ(size_t(Size) * Size * 4, image.pixels.size());
    size_t coloured = 0;
    for (size_t i = 0; i < image.pixels.size(); i += 4)
        if (image.pixels[i] != 255 || image.pixels[i + 1] != 255 || image.pixels[i + 2] != 255)
            ++coloured;
    EXPECT_EQ(0u, coloured);
}

TEST(FontImage, EveryGlyphHasItsTableWidthAndIsCentred) {
    const RgbaImage& image = font();
    for (int cell = 0; cell < 256; ++cell) {
        const Ink ink = measure_cell(image, cell);
        if (blank_cell(cell)) {
            EXPECT_TRUE(ink.empty()) << "cell " << cell << " should be blank";
            continue;
        }
        ASSERT_FALSE(ink.empty()) << "cell " << cell << " has no ink";
        const int expected = GlyphWidths[cell] < MaxInk ? GlyphWidths[cell] : MaxInk;
        EXPECT_NEAR(expected, ink.width(), 1) << "cell " << cell;
        const int leftMargin = ink.left;
        // Counts the free columns right of the ink: ink in columns 9 to 22 leaves 9 on both sides.
        // Odd leftovers cannot be split evenly, hence the tolerance of one.
        const int rightMargin = Cell - 1 - ink.right;
        EXPECT_LE(std::abs(leftMargin - rightMargin), 1) << "cell " << cell;
        EXPECT_GE(leftMargin, 1) << "cell " << cell << " touches its left neighbour";
        EXPECT_GE(rightMargin, 1) << "cell " << cell << " touches its right neighbour";
    }
}

TEST(FontImage, GlyphsShareOneBaseline) {
    const RgbaImage& image = font();
    const char* flatBottomed = "EFHIKLMNTXZiklmnrxz";
    const int baseline = measure_cell(image, cell_of('H', 0)).bottom;
    // Also rules out the -1 of an empty cell, which would make the comparisons below meaningless.
    ASSERT_GT(baseline, 16);
    for (int set = 0; set < 2; ++set) {
        for (const char* c = flatBottomed; *c; ++c)
            EXPECT_EQ(baseline, measure_cell(image, cell_of(*c, set)).bottom)
                << *c << " in set " << set;
        // Descenders must reach at least three rows below the baseline.
        for (const char* c = "gjpqy"; *c; ++c)
            EXPECT_GT(measure_cell(image, cell_of(*c, set)).bottom, baseline + 2)
                << *c << " in set " << set;
    }
}

TEST(FontImage, MatchesTheArchiveMemberWhenBuilt) {
    const std::string path = std::string(FRIMBLE_BUILD_DIR) + "/data.zip";
    int error = 0;
    zip_t* archive = zip_open(path.c_str(), ZIP_RDONLY, &error);
    if (!archive) GTEST_SKIP() << "no " << path << " in this build";
    zip_stat_t st;
    ASSERT_EQ(0, zip_stat(archive, "texture/font.png", 0, &st));
    std::vector<uint8_t> png(size_t(st.size));
    zip_file_t* f = zip_fopen(archive, "texture/font.png", 0);
    ASSERT_NE(nullptr, f);
    ASSERT_EQ(zip_int64_t(png.size()), zip_fread(f, png.data(), png.size()));
    zip_fclose(f);
    zip_close(archive);

    png_image decoded;
    std::memset(&decoded, 0, sizeof decoded);
    decoded.version = PNG_IMAGE_VERSION;
    ASSERT_TRUE(png_image_begin_read_from_memory(&decoded, png.data(), png.size()));
    EXPECT_EQ(uint32_t(Size), decoded.width);
    EXPECT_EQ(uint32_t(Size), decoded.height);
    // Has to be tested before the next line overwrites the format, which from then on states the
    // wanted output and no longer what the file holds.
    EXPECT_TRUE(decoded.format & PNG_FORMAT_FLAG_ALPHA);
    decoded.format = PNG_FORMAT_RGBA;
    std::vector<uint8_t> pixels(PNG_IMAGE_SIZE(decoded));
    ASSERT_TRUE(png_image_finish_read(&decoded, nullptr, pixels.data(), 0, nullptr));
    EXPECT_TRUE(pixels == font().pixels);
}

} // namespace
