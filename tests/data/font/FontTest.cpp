// Tests of the generated font texture: cell widths, centring, baseline and stem weight.

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <png.h>
#include <zip.h>

#include "data/font/Font.h"
#include "assets/GlyphWidths.h"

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
    int left = -1, right = -1; // first and last inked column within the cell, -1 if none
    int bottom = -1;           // last inked row within the cell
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

// Dots and single strokes keep their own shape, centred in their width:
// widened they would only smear into bars.
bool dot_or_stroke(int cell) {
    const char c = char(cell % 128 + 32);
    return std::strchr("!',.:;|", c) != nullptr;
}

TEST(FontImage, IsA512SquareOfWhite) {
    const RgbaImage& image = font();
    ASSERT_EQ(Size, image.width);
    ASSERT_EQ(Size, image.height);
    ASSERT_EQ(size_t(Size) * Size * 4, image.pixels.size());
    size_t coloured = 0;
    for (size_t i = 0; i < image.pixels.size(); i += 4)
        if (image.pixels[i] != 255 || image.pixels[i + 1] != 255 || image.pixels[i + 2] != 255) ++coloured;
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
        if (dot_or_stroke(cell))
            EXPECT_LE(ink.width(), expected + 1) << "cell " << cell;
        else
            EXPECT_NEAR(expected, ink.width(), 1) << "cell " << cell;
        const int leftMargin = ink.left;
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
    ASSERT_GT(baseline, 16);
    for (int set = 0; set < 2; ++set) {
        for (const char* c = flatBottomed; *c; ++c)
            EXPECT_EQ(baseline, measure_cell(image, cell_of(*c, set)).bottom) << *c << " in set " << set;
        for (const char* c = "gjpqy"; *c; ++c)
            EXPECT_GT(measure_cell(image, cell_of(*c, set)).bottom, baseline + 2) << *c << " in set " << set;
    }
}

// The weight of a glyph's first stem: over the middle half of its inked
// rows, the median of the ink (in pixels of full coverage) of each row's
// first run, so a crossbar, serif or flag in a few rows does not count.
double stem_width(const RgbaImage& image, int cell) {
    const int x0 = (cell % 16) * Cell, y0 = (cell / 16) * Cell;
    int top = -1, bottom = -1;
    for (int y = 0; y < Cell; ++y)
        for (int x = 0; x < Cell; ++x)
            if (alpha(image, x0 + x, y0 + y)) {
                if (top < 0) top = y;
                bottom = y;
            }
    std::vector<double> runs;
    const int height = bottom - top + 1;
    for (int y = top + height / 4; y <= bottom - height / 4; ++y) {
        int x = 0;
        while (x < Cell && !alpha(image, x0 + x, y0 + y)) ++x;
        double ink = 0;
        for (; x < Cell && alpha(image, x0 + x, y0 + y); ++x) ink += alpha(image, x0 + x, y0 + y) / 255.0;
        runs.push_back(ink);
    }
    std::sort(runs.begin(), runs.end());
    return runs.empty() ? 0 : runs[runs.size() / 2];
}

// Glyphs are fitted to their widths without stretching their strokes, so
// the stems of narrow and wide letters weigh the same.
TEST(FontImage, StemsWeighTheSameInNarrowAndWideLetters) {
    const RgbaImage& image = font();
    double lightest = 1e9, heaviest = 0;
    for (char c : std::string("Il1Hnm")) {
        const double w = stem_width(image, cell_of(c, 0));
        RecordProperty(std::string("stem_") + c, std::to_string(w));
        lightest = std::min(lightest, w);
        heaviest = std::max(heaviest, w);
    }
    EXPECT_LE(heaviest - lightest, 1.0) << "stems from " << lightest << " to " << heaviest << " pixels";
}

// "WINNER!!1!": the one, the ell and the capital eye must not look alike.
TEST(FontImage, OneEllAndEyeDiffer) {
    const RgbaImage& image = font();
    auto cell_alpha = [&](char c) {
        const int cell = cell_of(c, 0), x0 = (cell % 16) * Cell, y0 = (cell / 16) * Cell;
        std::vector<int> a;
        for (int y = 0; y < Cell; ++y)
            for (int x = 0; x < Cell; ++x) a.push_back(alpha(image, x0 + x, y0 + y));
        return a;
    };
    // Their shapes compared with the ink centred: the share of pixels where
    // one is inked and the other is not.
    auto difference = [&](char a, char b) {
        const std::vector<int> p = cell_alpha(a), q = cell_alpha(b);
        int differ = 0, inked = 0;
        for (size_t i = 0; i < p.size(); ++i) {
            const bool x = p[i] > 127, y = q[i] > 127;
            differ += x != y;
            inked += x || y;
        }
        return double(differ) / inked;
    };
    EXPECT_GT(difference('1', 'l'), 0.3);
    EXPECT_GT(difference('1', 'I'), 0.3);
    EXPECT_GT(difference('l', 'I'), 0.3);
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
