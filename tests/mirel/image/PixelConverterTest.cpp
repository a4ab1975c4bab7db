// Tests of the pixel formats' layouts and the converter's conversions.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "mirel/core/Error.h"
#include "mirel/image/PixelConverter.h"
#include "mirel/image/PixelFormat.h"

using namespace mirel;

namespace {

// The converter allocates the block and stores its address through the pointer, so ownership
// passes here: the bytes are copied out and the block is released with delete[]. The code in to
// must be one formatFor knows, 1 to 18, because its result is dereferenced unchecked; a palette
// destination (19) would be a null pointer.
std::vector<uint8_t> convertBlock(int from, int to, const std::vector<uint8_t>& source, int sw, int sh, int w, int h) {
    PixelConverter converter;
    converter.setSourceFormat(from);
    converter.setDestinationFormat(to);
    uint8_t* result = nullptr;
    converter.convert(&result, w, h, source.data(), sw, sh);
    // rowBytes includes the padding a format puts at the end of a row, so the copy covers h whole
    // rows: for format 7 at width 5 that is 16 bytes a row, not 15. The cast makes the product a
    // size_t rather than an int.
    std::vector<uint8_t> bytes(result, result + static_cast<size_t>(formatFor(to)->rowBytes(w)) * h);
    delete[] result;
    return bytes;
}

// Runs a 2 x 2 conversion at unchanged size, so no resampling takes part and the outcome depends
// on the formats set beforehand. The 64 source bytes are more than four pixels of the widest
// layout need (16 bytes). Only BaseError is turned into text; another exception type would escape
// and fail the test.
std::string convertError(PixelConverter& converter) {
    uint8_t source[64] = {};
    uint8_t* result = nullptr;
    try {
        converter.convert(&result, 2, 2, source, 2, 2);
    } catch (const BaseError& error) {
        // The return type is std::string, so the text is copied while the caught error still
        // exists.
        return error.message();
    }
    delete[] result;
    return "no error";
}

// Internal colour of each pixel of a block of A8R8G8B8 words.
std::vector<uint8_t> words(const std::vector<uint32_t>& colours) {
    // The words are copied in the machine's own byte order; on a little-endian machine 0xFF010203
    // becomes the bytes 03 02 01 FF, which is how format 1 lies in memory.
    std::vector<uint8_t> bytes(colours.size() * 4);
    std::memcpy(bytes.data(), colours.data(), bytes.size());
    return bytes;
}
// The inverse of words for one pixel; index counts pixels, not bytes. memcpy avoids reading a byte
// buffer through a uint32_t pointer, which alignment and aliasing rules forbid in general.
uint32_t wordAt(const std::vector<uint8_t>& bytes, int index) {
    uint32_t word;
    std::memcpy(&word, bytes.data() + 4 * index, 4);
    return word;
}

} // namespace

// One colour written in every format, as the bytes in memory, then read back
// where the format can be read. The colour (a 0x80, r 0xF0, g 0x38, b 0x1C)
// has different bits in every channel, so a swapped or shifted field shows.
TEST(PixelFormatTest, WritesAndReadsEachLayout) {
    const uint32_t colour = 0x80F0381Cu;
    // L = trunc(0.212671 x 240 + 0.715160 x 56 + 0.072169 x 28) = trunc(93.1...) = 93
    struct Case {
        int code;
        std::vector<uint8_t> bytes;
        uint32_t readBack; // 0: the format cannot be read
    } cases[] = {
        {1, {0x1C, 0x38, 0xF0, 0x80}, colour},
        {2, {0xF0, 0x38, 0x1C, 0x80}, colour},
        {3, {0x80, 0x1C, 0x38, 0xF0}, colour},
        {4, {0x80, 0xF0, 0x38, 0x1C}, colour},
        {5, {0x1C, 0x38, 0xF0}, 0xFFF0381Cu},
        {6, {0xF0, 0x38, 0x1C}, 0xFFF0381Cu},
        {7, {0x1C, 0x38, 0xF0}, 0xFFF0381Cu},
        {8, {0xF0, 0x38, 0x1C}, 0xFFF0381Cu},
        // 1 11110 00111 00011: alpha bit 7, then the top five bits of each channel
        {9, {0xE3, 0xF8}, 0},
        // 11110 001110 00011
        {10, {0xC3, 0xF1}, 0},
        // 1000 1111 0011 0001
        {11, {0x31, 0x8F}, 0},
        {12, {93, 0x80}, 0x805D5D5Du},
        // red 111, green 001, blue 00; then alpha
        {13, {0xE4, 0x80}, 0},
        {14, {0xE4}, 0},
        {15, {93}, 0xFF5D5D5Du},
        {16, {0x80}, 0x80FFFFFFu},
        {17, {93}, 0x5D5D5D5Du},
        // alpha nibble 8, luminance 93 >> 4 = 5
        {18, {0x85}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("format " + std::to_string(c.code));
        ConverterFormat* format = formatFor(c.code);
        ASSERT_NE(format, nullptr);
        EXPECT_EQ(format->code(), c.code);
        uint8_t bytes[8];
        // The longest pixel takes 4 of the 8 bytes, so at least one filled byte remains behind it.
        // 0xAA is not the last byte of any expected pixel, and it must still be there after the
        // write.
        std::memset(bytes, 0xAA, sizeof bytes);
        // writePixel and readPixel take the pointer by reference and move it past the pixel. The
        // distance from the start of bytes is therefore the pixel's size as the format sees it.
        uint8_t* write = bytes;
        format->writePixel(write, colour);
        // An ASSERT, because the next lines use the expected size to cut and index the buffer and
        // mean nothing if the format moved by another amount.
        ASSERT_EQ(write - bytes, static_cast<long>(c.bytes.size()));
        EXPECT_EQ(std::vector<uint8_t>(bytes, bytes + c.bytes.size()), c.bytes);
        EXPECT_EQ(bytes[c.bytes.size()], 0xAA) << "wrote past one pixel";
        EXPECT_EQ(format->canRead(), c.readBack != 0);
        EXPECT_TRUE(format->canWrite());
        // The pixel just written is the input here, so the value read back shows what the layout
        // loses. Without alpha it comes back opaque (0xFF), luminance 93 returns as 0x5D in all
        // three colours, and the alpha-only format 16 gives white with the stored alpha.
        if (c.readBack) {
            const uint8_t* read = bytes;
            EXPECT_EQ(format->readPixel(read), c.readBack);
            EXPECT_EQ(read - bytes, static_cast<long>(c.bytes.size()));
        }
    }
    // Codes 1 to 18 have a format object behind formatFor. 0 stands for no format, and 19, the
    // palette layout, is reached through paletteFormat instead, which can be read but not written.
    EXPECT_EQ(formatFor(0), nullptr);
    EXPECT_EQ(formatFor(19), nullptr);
    EXPECT_FALSE(paletteFormat()->canWrite());
    EXPECT_TRUE(paletteFormat()->canRead());
}

// Formats 7 and 8 pad their rows to a multiple of 4 bytes: 5 pixels take 15 bytes and become 16, 4
// pixels take exactly 12, 1 pixel takes 3 and becomes 4. Format 5 has the same 24 bits but no
// padding, so its row of 5 stays at 15.
TEST(PixelFormatTest, RowSizesAndBitsPerPixel) {
    struct Case {
        int code, width, rowBytes, bits;
    } cases[] = {
        {1, 5, 20, 32}, {4, 5, 20, 32}, {5, 5, 15, 24},  {7, 5, 16, 24}, {8, 4, 12, 24},
        {8, 1, 4, 24},  {9, 5, 10, 16}, {13, 5, 10, 16}, {14, 5, 5, 8},  {18, 5, 5, 8},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("format " + std::to_string(c.code));
        EXPECT_EQ(formatFor(c.code)->rowBytes(c.width), c.rowBytes);
        EXPECT_EQ(formatBitsPerPixel(c.code), c.bits);
    }
    // The bit count knows the palette code 19 although formatFor returns null for it; the codes on
    // either side of the valid range, 0 and 20, give 0.
    EXPECT_EQ(formatBitsPerPixel(19), 8);
    EXPECT_EQ(formatBitsPerPixel(0), 0);
    EXPECT_EQ(formatBitsPerPixel(20), 0);
}

// White shows that the weights add up to the full 255 and that truncation does not drop it to 254.
// Red alone gives 0.212671 x 255 = 54.2, truncated to 54.
TEST(PixelFormatTest, LuminanceOfWhiteAndRed) {
    std::vector<uint8_t> grey = convertBlock(1, 15, words({0xFFFFFFFFu, 0xFFFF0000u}), 2, 1, 2, 1);
    EXPECT_EQ(grey, (std::vector<uint8_t>{255, 54}));
}

// RGB, grey and grey-with-alpha pictures to bytes R, G, B, A, the PNG
// reader's conversions, give what the format's own pixels say, over sizes
// where rows and whole-picture loops would part.
TEST(PixelConverterTest, ExpansionsToRgba) {
    struct Case {
        int from;
        int bytes; // per source pixel
    };
    for (const Case& c : {Case{6, 3}, Case{15, 1}, Case{12, 2}}) {
        for (int width : {1, 3, 17}) {
            const int height = 5;
            std::vector<uint8_t> source(static_cast<size_t>(width * height * c.bytes));
            // 37 is odd, so the values repeat only after 256 bytes. The largest source has 17 x 5
            // x 3 = 255, which makes every byte of it different, and a pixel taken from a wrong
            // place shows.
            for (size_t i = 0; i < source.size(); i++) source[i] = static_cast<uint8_t>(i * 37 + 11);
            std::vector<uint8_t> out = convertBlock(c.from, 2, source, width, height, width, height);
            ASSERT_EQ(out.size(), static_cast<size_t>(width * height * 4));
            for (int p = 0; p < width * height; p++) {
                const uint8_t* s = source.data() + p * c.bytes;
                // Three bytes are copied as they stand; one or two bytes spread the first over R,
                // G and B, and with two the second is the alpha. The cast on 0xFF keeps the
                // conditional a uint8_t: with a plain int it would be a narrowing conversion,
                // which the braces do not allow.
                const uint8_t expected[4] = {s[0], c.bytes == 3 ? s[1] : s[0], c.bytes == 3 ? s[2] : s[0],
                                             c.bytes == 2 ? s[1] : uint8_t(0xFF)};
                for (int k = 0; k < 4; k++) ASSERT_EQ(out[size_t(p * 4 + k)], expected[k]) << c.from << " " << p;
            }
        }
    }
}

TEST(PixelConverterTest, SameSizeConversions) {
    // A8B8G8R8 to A8R8G8B8 swaps bytes 0 and 2 of every pixel.
    EXPECT_EQ(convertBlock(2, 1, {1, 2, 3, 4, 5, 6, 7, 8}, 2, 1, 2, 1), (std::vector<uint8_t>{3, 2, 1, 4, 7, 6, 5, 8}));
    // R8G8B8_DWORD rows of width 5 are 16 bytes; the padding is dropped.
    std::vector<uint8_t> padded;
    // The pixel bytes run from 0 to 29, so the padding value 0xEE cannot be mistaken for one of
    // them if it slips into the packed result.
    for (int row = 0; row < 2; row++) {
        for (int i = 0; i < 15; i++) padded.push_back(static_cast<uint8_t>(row * 15 + i));
        padded.push_back(0xEE);
    }
    std::vector<uint8_t> packed = convertBlock(7, 6, padded, 5, 2, 5, 2);
    ASSERT_EQ(packed.size(), 30u);
    // Pixel p was stored as B, G, R = 3p, 3p + 1, 3p + 2 and comes out reversed. Pixel 5 is the
    // first of the second row: it must be 17, 16, 15, which fails if the reader does not step over
    // the padding byte of row 0.
    for (int p = 0; p < 10; p++) {
        EXPECT_EQ(packed[3 * p], 3 * p + 2);
        EXPECT_EQ(packed[3 * p + 1], 3 * p + 1);
        EXPECT_EQ(packed[3 * p + 2], 3 * p);
    }
    // R5G6B5 of white, red and (8, 4, 8).
    std::vector<uint8_t> wide = convertBlock(1, 10, words({0xFFFFFFFFu, 0xFFFF0000u, 0xFF080408u}), 3, 1, 3, 1);
    // The third colour keeps just the lowest bit of each field: 8 >> 3 = 1, 4 >> 2 = 1, 8 >> 3 =
    // 1, so the word is 0x0800 + 0x0020 + 0x0001 = 0x0821, stored low byte first.
    EXPECT_EQ(wide, (std::vector<uint8_t>{0xFF, 0xFF, 0x00, 0xF8, 0x21, 0x08}));
    // The same format at the same size is a byte copy, even of a format that cannot be read.
    EXPECT_EQ(convertBlock(10, 10, {1, 2, 3, 4}, 2, 1, 2, 1), (std::vector<uint8_t>{1, 2, 3, 4}));
}

TEST(PixelConverterTest, IntoCallersBufferLeavesPaddingAlone) {
    PixelConverter converter;
    converter.setSourceFormat(1);
    converter.setDestinationFormat(7);
    std::vector<uint8_t> source = words({0xFF010203u, 0xFF040506u});
    // Two pixels of format 7 fill 6 bytes and the row is rounded up to 8, so the last two bytes
    // are padding that must keep the caller's 0xEE.
    uint8_t destination[8];
    std::memset(destination, 0xEE, sizeof destination);
    // This overload takes one size for both source and destination, and the caller keeps ownership
    // of the buffer.
    converter.convert(destination, source.data(), 2, 1);
    EXPECT_EQ(std::vector<uint8_t>(destination, destination + 8), (std::vector<uint8_t>{3, 2, 1, 6, 5, 4, 0xEE, 0xEE}));
}

TEST(PixelConverterTest, RefusesWhatItCannotDo) {
    struct Case {
        int from, to;
        bool palette;
        const char* message;
    } cases[] = {
        {10, 1, false, "Can't read conversion source format"},
        {18, 2, false, "Can't read conversion source format"},
        {1, 19, false, "Can't write conversion destination format"},
        {0, 1, false, "Attempt to convert to or from nothing"},
        {1, 0, false, "Attempt to convert to or from nothing"},
        {19, 1, false, "Attempt to convert to or from nothing"}, // P8 without its palette
        {1, 25, false, "Attempt to convert to or from nothing"},
        {19, 19, true, "no error"},
        {19, 1, true, "no error"},
    };
    uint32_t palette[4] = {};
    // Each case needs a converter of its own, since formats and palette stay set in it.
    // Destination 19 is a known format that cannot be written, hence another message than for the
    // unknown 25. From 19 to 19 with a palette is allowed because equal formats at equal size are
    // copied without writing pixels.
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.from) + " to " + std::to_string(c.to));
        PixelConverter converter;
        converter.setSourceFormat(c.from);
        if (c.palette) converter.setSourcePalette(palette, 4);
        converter.setDestinationFormat(c.to);
        EXPECT_EQ(convertError(converter), c.message);
    }
    // A resize goes through internal colours, so equal formats must still be readable.
    PixelConverter converter;
    converter.setSourceFormat(10);
    converter.setDestinationFormat(10);
    uint8_t source[8] = {};
    uint8_t* result = nullptr;
    try {
        // Going from 2 x 2 to 1 x 1 rules out the byte copy that lets format 10 convert to itself
        // at the same size.
        converter.convert(&result, 1, 1, source, 2, 2);
        // ADD_FAILURE records the failure and carries on, so the block is still released below. If
        // the conversion throws before it sets the pointer, delete[] gets null and does nothing.
        ADD_FAILURE() << "resized a format it cannot read";
    } catch (const BaseError& error) {
        EXPECT_STREQ(error.message(), "Can't read conversion source format");
    }
    delete[] result;
}

TEST(PixelConverterTest, PaletteIndicesBeyondThePaletteAreTransparentBlack) {
    uint32_t palette[2] = {0xFF112233u, 0x80445566u};
    PixelConverter converter;
    // No source format is set: giving the palette is enough to make the source one byte of index
    // per pixel.
    converter.setSourcePalette(palette, 2);
    converter.setDestinationFormat(1);
    // 2 is the first index past the two entries and 255 the largest a byte can hold; 1 comes
    // before 0 so that the entries cannot pass by being copied in order.
    uint8_t indices[4] = {1, 0, 2, 255};
    uint8_t* result = nullptr;
    converter.convert(&result, 4, 1, indices, 4, 1);
    std::vector<uint8_t> bytes(result, result + 16);
    delete[] result;
    EXPECT_EQ(wordAt(bytes, 0), 0x80445566u);
    EXPECT_EQ(wordAt(bytes, 1), 0xFF112233u);
    EXPECT_EQ(wordAt(bytes, 2), 0u);
    EXPECT_EQ(wordAt(bytes, 3), 0u);
}

// 4 x 4 to 2 x 2: ratios 3.0, box mode. Pixel (0, 0) averages the 2 x 2
// corner; pixel (1, 1) starts at column and row 3, the last, so it is that
// one pixel alone.
TEST(PixelConverterTest, BoxReductionAveragesItsBlock) {
    std::vector<uint32_t> source(16);
    // Red rises by 10 a pixel and reaches 150 at most, so it stays inside its byte, while blue
    // falls by 1. Both channels tell the position of a pixel, so an average over the wrong block
    // is off in both.
    for (int i = 0; i < 16; i++) source[i] = 0xFF000000u | static_cast<uint32_t>(i * 10) << 16 | (255 - i);
    std::vector<uint8_t> result = convertBlock(1, 1, words(source), 4, 4, 2, 2);
    // red: (0 + 10 + 40 + 50) / 4 = 25; blue: (255 + 254 + 251 + 250) / 4 = 252.5 -> 252
    EXPECT_EQ(wordAt(result, 0), 0xFF190000u | 252u);
    EXPECT_EQ(wordAt(result, 3), source[15]);
    // (1, 0): columns 3 to 3, rows 0 to 1: (30 + 70) / 2 = 50; (252 + 248) / 2 = 250
    EXPECT_EQ(wordAt(result, 1), 0xFF320000u | 250u);
}

// 2 x 2 to 3 x 3: ratios 0.5, bilinear. Corners are the source pixels, the
// centre the average of all four.
TEST(PixelConverterTest, BilinearEnlargementInterpolates) {
    // Each colour comes from one corner only (red 200, green 100, blue 255), while alpha differs
    // in all four. A wrong weight for one corner therefore shows in that corner's own channel.
    std::vector<uint32_t> source = {0x00000000u, 0x40C80000u, 0x80006400u, 0xFF0000FFu};
    std::vector<uint8_t> result = convertBlock(1, 1, words(source), 2, 2, 3, 3);
    EXPECT_EQ(wordAt(result, 0), source[0]);
    EXPECT_EQ(wordAt(result, 2), source[1]);
    EXPECT_EQ(wordAt(result, 6), source[2]);
    EXPECT_EQ(wordAt(result, 8), source[3]);
    // alpha (0 + 64 + 128 + 255) / 4 = 111.75 -> 111; red 200 / 4 = 50; green 25; blue 63.75 -> 63
    EXPECT_EQ(wordAt(result, 4), 0x6F32193Fu);
    // top middle: half of red 200, alpha 32
    EXPECT_EQ(wordAt(result, 1), 0x20640000u);
}

// With one output pixel the ratio is taken as source width - 1 = 3, which selects box mode, and
// the block starts at column 0: (0x10 + 0x30) / 2 = 0x20. An average over the whole row would give
// 0x88 instead.
TEST(PixelConverterTest, SinglePixelWideResultSamplesFirstTwoColumns) {
    std::vector<uint32_t> source = {0xFF000010u, 0xFF000030u, 0xFF0000F0u, 0xFF0000F0u};
    std::vector<uint8_t> result = convertBlock(1, 1, words(source), 4, 1, 1, 1);
    EXPECT_EQ(wordAt(result, 0), 0xFF000020u);
}

// A resize also converts: from bytes R, G, B to the 16-bit layout.
TEST(PixelConverterTest, ResizeConvertsFormats) {
    // Four pixels of pure red, so the average is red whatever the block covers, and the result
    // shows the layout: 0xF800, low byte first. Reading blue first would give 0x1F, 0x00.
    std::vector<uint8_t> source = {255, 0, 0, 255, 0, 0, 255, 0, 0, 255, 0, 0};
    EXPECT_EQ(convertBlock(6, 10, source, 2, 2, 1, 1), (std::vector<uint8_t>{0x00, 0xF8}));
}

TEST(PixelConverterTest, RowBufferOfAnySizeGivesTheSameResult) {
    std::vector<uint8_t> source(3 * 8 * 3);
    for (size_t i = 0; i < source.size(); i++) source[i] = static_cast<uint8_t>(i * 7);
    std::vector<uint8_t> expected = convertBlock(6, 1, source, 8, 3, 8, 3);
    // The reservations lie below, at and above the picture's width of 8; the result may not depend
    // on them.
    for (int reserve : {1, 8, 100}) {
        PixelConverter converter;
        converter.reserveRowBuffer(reserve);
        converter.setSourceFormat(6);
        converter.setDestinationFormat(1);
        uint8_t* result = nullptr;
        converter.convert(&result, 8, 3, source.data(), 8, 3);
        EXPECT_EQ(std::vector<uint8_t>(result, result + expected.size()), expected) << reserve;
        delete[] result;
    }
}

// The resampler against the plain formulas in doubles, on noise, in both
// modes and the mixed case (one axis enlarged, the other reduced: box mode).
TEST(PixelConverterTest, ResamplingMatchesTheFormulasInDoubles) {
    struct Case {
        int sw, sh, w, h;
    } cases[] = {{37, 23, 11, 7}, {5, 9, 16, 3}, {6, 4, 17, 9}, {64, 64, 32, 32}, {3, 1, 1, 4}};
    // Only 6 x 4 to 17 x 9 has both ratios below 1 (5/16 and 3/8) and is bilinear. 5 x 9 to 16 x 3
    // has 4/15 and 4.0, so the enlarged axis goes through box mode too; 3 x 1 to 1 x 4 covers the
    // single column and a source of one row.
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.sw) + "x" + std::to_string(c.sh) + " to " + std::to_string(c.w) + "x" +
                     std::to_string(c.h));
        std::vector<uint32_t> source(static_cast<size_t>(c.sw) * c.sh);
        // The fixed seed makes the noise the same in every run; the unsigned product wraps modulo
        // 2^32 by definition.
        uint32_t noise = 99;
        for (auto& p : source) {
            noise = noise * 1664525u + 1013904223u;
            p = noise;
        }
        std::vector<uint8_t> result = convertBlock(1, 1, words(source), c.sw, c.sh, c.w, c.h);
        // One output column would divide by zero. Its ratio does not move the sample, as x is then
        // only 0, but it still counts in choosing the mode.
        double xr = c.w < 2 ? c.sw - 1 : double(c.sw - 1) / (c.w - 1);
        double yr = c.h < 2 ? c.sh - 1 : double(c.sh - 1) / (c.h - 1);
        bool box = xr >= 1.0 || yr >= 1.0;
        auto channel = [&](int x, int y, int shift) { return double((source[y * c.sw + x] >> shift) & 0xFF); };
        int mismatches = 0;
        for (int y = 0; y < c.h; y++) {
            for (int x = 0; x < c.w; x++) {
                double fx = x * xr, fy = y * yr;
                int x0 = int(fx), y0 = int(fy);
                // The last output pixel can start exactly on the last column or row; the neighbour
                // is held inside the picture there.
                int x1 = std::min(x0 + 1, c.sw - 1), y1 = std::min(y0 + 1, c.sh - 1);
                uint32_t expected = 0;
                for (int shift = 0; shift < 32; shift += 8) {
                    double v;
                    if (box) {
                        double sum = 0;
                        // A block spans at most two columns and two rows, however large the ratio.
                        // At ratio 3.6, output column 1 starts at 3.6 and averages columns 3 and
                        // 4; column 5 and 6 are skipped.
                        for (int sy = y0; sy <= y1; sy++)
                            for (int sx = x0; sx <= x1; sx++) sum += channel(sx, sy, shift);
                        v = sum * (1.0 / ((x1 - x0 + 1) * (y1 - y0 + 1)));
                    } else {
                        double tx = fx - x0, ty = fy - y0;
                        double top = channel(x0, y0, shift) * (1 - tx) + channel(x1, y0, shift) * tx;
                        double bottom = channel(x0, y1, shift) * (1 - tx) + channel(x1, y1, shift) * tx;
                        v = top * (1 - ty) + bottom * ty;
                    }
                    // The value is truncated, not rounded, as in 252.5 to 252; an implementation
                    // that rounds would differ here.
                    expected |= (static_cast<uint32_t>(static_cast<int64_t>(v)) & 0xFF) << shift;
                }
                if (wordAt(result, y * c.w + x) != expected) mismatches++;
            }
        }
        EXPECT_EQ(mismatches, 0);
    }
}

// 65536 x 65536 is 2^32 and would wrap to 0 in 32 bits. 0x7FFFFFFF x 0 has no pixels at all, yet
// one row of it, at 4 bytes a pixel, is already longer than an int can hold. Negative sizes get
// the same refusal.
TEST(PixelConverterTest, BlocksBeyondAnIntAreRefused) {
    PixelConverter converter;
    converter.setSourceFormat(1);
    converter.setDestinationFormat(2);
    uint8_t source[4] = {};
    struct Case {
        int width, height;
    } cases[] = {{0x7FFFFFFF, 0x7FFFFFFF}, {65536, 65536}, {-1, 1}, {0x7FFFFFFF, 0}};
    for (const Case& c : cases) {
        uint8_t* result = nullptr;
        std::string message = "no error";
        try {
            converter.convert(&result, c.width, c.height, source, 1, 1);
        } catch (const BaseError& error) {
            message = error.message();
        }
        delete[] result;
        EXPECT_EQ(message, "Out of memory") << c.width << " x " << c.height;
    }
}
