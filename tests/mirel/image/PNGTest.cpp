// Tests of the PNG reader against libpng and on damaged files.

#include <gtest/gtest.h>

#include <png.h>

#include <cstring>
#include <string>

#include "ImageFixtures.h"
#include "mirel/core/DataSource.h"
#include "mirel/core/Error.h"
#include "mirel/image/PNG.h"

using namespace fixtures;

namespace {

// Exposes what the header fills, for the checks on it.
class InspectedPNG : public mirel::PNG {
public:
    // The header fills this value, so getInfo has to run before it is read.
    int rawSize() const { return m_rawSize; }
    int guardSize() const { return m_guardSize; }
};

// Gives the output format with the same sample layout as the colour type. Only with that format
// can decoded pixels be compared with libpng's rows byte for byte.
int formatOf(int colourType) {
    switch (colourType) {
    case 0: return 15;
    case 2: return 6;
    case 3: return 19;
    case 4: return 12;
    default: return 2;
    }
}

// Decodes in the file's own layout and compares with libpng's decode.
void expectSameAsLibpng(const Bytes& png) {
    // libpng decodes first, so a file it cannot read ends the test with its exception before the
    // reader under test is involved.
    PngDecode reference = readPngWithLibpng(png);
    mirel::PNG image;
    attach(image, png);
    int width = 0, height = 0, format = 0;
    image.getInfo(&width, &height, nullptr, &format);
    EXPECT_EQ(width, reference.width);
    EXPECT_EQ(height, reference.height);
    // Stops this helper on a mismatch, because pixels in another layout could not be compared. The
    // caller goes on with its next case.
    ASSERT_EQ(format, formatOf(reference.colourType));
    image.load(format);
    // EXPECT_TRUE instead of EXPECT_EQ keeps whole pixel buffers out of the failure report.
    EXPECT_TRUE(pixelsOf(image) == reference.rows) << "pixels differ from libpng";
    if (reference.colourType == 3) {
        EXPECT_EQ(paletteOf(image), reference.palette);
    }
}

// PLTE data in red, green, blue order: entry 1 is 50, 20, 254. Values wrap in the cast, so more
// than 256 entries can be made for the case that must be refused.
Bytes palette(int entries) {
    Bytes rgb;
    for (int i = 0; i < entries; i++) {
        rgb.push_back(static_cast<uint8_t>(i * 50));
        rgb.push_back(static_cast<uint8_t>(i * 20));
        rgb.push_back(static_cast<uint8_t>(255 - i));
    }
    return rgb;
}

// A 2 x 2 RGB picture, unfiltered.
const Bytes SmallRaw = {0, 1, 2, 3, 4, 5, 6, 0, 7, 8, 9, 10, 11, 12};

} // namespace

// Every colour type with every filter, the image data split over many small
// IDAT chunks for some, as written by libpng.
TEST(PNGTest, DecodesLibpngFilesLikeLibpng) {
    // The last entry lets libpng choose a filter for each row, so one file can mix them.
    const int filters[] = {PNG_FILTER_NONE, PNG_FILTER_SUB,   PNG_FILTER_UP,
                           PNG_FILTER_AVG,  PNG_FILTER_PAETH, PNG_ALL_FILTERS};
    for (int colourType : {0, 2, 3, 4, 6}) {
        for (int filter : filters) {
            // With 37 bytes per chunk the compressed stream breaks at places unrelated to rows,
            // and the reader must carry on across chunk borders.
            for (int idatSize : {8192, 37}) {
                SCOPED_TRACE("colour type " + std::to_string(colourType) + " filter " + std::to_string(filter) +
                             " IDAT " + std::to_string(idatSize));
                PngSpec spec;
                spec.width = 33;
                spec.height = 21;
                spec.colourType = colourType;
                spec.filters = filter;
                spec.idatSize = idatSize;
                // Only colour type 3 uses the palette size, so it can be set for all of them. The
                // indices then stay below 200.
                spec.paletteSize = 200;
                // Seven alphas for 200 entries: the first seven get 3 to 243, and the other 193
                // must come out opaque in both decoders.
                spec.alphaEntries = colourType == 3 ? 7 : 0;
                // The libpng side applies no transformations, so equal pixels also show that the
                // gamma chunk leaves the samples unchanged.
                spec.gamma = true;
                expectSameAsLibpng(writePng(spec));
            }
        }
    }
}

TEST(PNGTest, DecodesImageMagickFilesLikeLibpng) {
    const std::string dir = fixtureDir();
    const std::string picture = "-size 29x17 gradient:red-blue -swirl 90";
    // The single quotes are for the shell that convert starts, which would otherwise trip over the
    // parentheses.
    const std::string translucent = "-size 29x17 gradient:'rgba(255,0,0,0.2)-rgba(0,0,255,1)' -swirl 90";
    // Each case forces a colour type, so the five layouts do not depend on what ImageMagick would
    // choose. For PNG the last digit of -quality selects the row filter: 4 is Paeth and 1 is Sub.
    struct Case {
        const char* name;
        std::string arguments;
    } cases[] = {
        {"grey", picture + " -colorspace gray -define png:color-type=0"},
        {"rgb", picture + " -define png:color-type=2"},
        {"palette", picture + " -colors 60 -define png:color-type=3"},
        {"grey-alpha", translucent + " -colorspace gray -define png:color-type=4"},
        {"rgba", translucent + " -define png:color-type=6"},
        {"rgba-paeth", translucent + " -define png:color-type=6 -quality 94"},
        {"rgb-sub", picture + " -define png:color-type=2 -quality 91"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string path = dir + "/magick-" + c.name + ".png";
        // The bit depth is forced for every case, since the reader refuses 16-bit files. A machine
        // without ImageMagick fails here and does not skip the test.
        ASSERT_TRUE(convert(c.arguments + " -define png:bit-depth=8 " + path)) << "convert failed";
        expectSameAsLibpng(readFile(path));
    }
}

TEST(PNGTest, HeaderGivesFormatAndSizes) {
    struct Case {
        int colourType, format, bits, bytesPerPixel;
    } cases[] = {{0, 15, 8, 1}, {2, 6, 24, 3}, {3, 19, 8, 1}, {4, 12, 16, 2}, {6, 2, 32, 4}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.colourType);
        InspectedPNG image;
        // There is no IDAT chunk in these files, so getInfo has to manage with the header alone.
        attach(image, PngBuilder().ihdr(10, 7, 8, c.colourType).iend().bytes());
        int width = 0, height = 0, bits = 0, format = 0;
        image.getInfo(&width, &height, &bits, &format);
        EXPECT_EQ(width, 10);
        EXPECT_EQ(height, 7);
        EXPECT_EQ(bits, c.bits);
        EXPECT_EQ(format, c.format);
        // Raw data are the pixels plus one filter byte for each row: for RGB that is 10 * 7 * 3 +
        // 7 = 217.
        EXPECT_EQ(image.rawSize(), 10 * 7 * c.bytesPerPixel + 7);
        // The same value holds for all five colour types, so it does not follow the bytes per
        // pixel.
        EXPECT_EQ(image.guardSize(), 40);
    }
}

TEST(PNGTest, RefusesBadFiles) {
    const Bytes rgbData = zlibCompress(SmallRaw);
    // Two rows of a filter byte and two indices: 0, 1 and then 1, 0. Both indices exist in the
    // two-entry palettes used below.
    const Bytes indexData = zlibCompress({0, 0, 1, 0, 1, 0});
    Bytes signature = PngBuilder().bytes();
    // Has no IEND, so the 5 bytes cut off below are the chunk's 4 CRC bytes and the last byte of
    // the compressed data.
    Bytes truncated = PngBuilder().ihdr(2, 2, 8, 2).idat(rgbData).bytes();
    truncated.resize(truncated.size() - 5);
    Bytes badSignature = PngBuilder().ihdr(2, 2, 8, 2).idat(rgbData).iend().bytes();
    badSignature[1] = 'Q';
    // Each case names the one thing that sets it apart, and the exact message tells which check
    // caught it. The size cases lie beyond int: 40000 x 20000 RGBA pixels need 3,200,000,000
    // bytes, more than 2,147,483,647. Several files stop right after the header, because the error
    // must come before any later chunk is needed. The builder adds correct CRCs throughout, so a
    // bad checksum is not what gets these files refused.
    struct Case {
        const char* name;
        Bytes file;
        const char* message;
    } cases[] = {
        {"signature", badSignature, "PNG signature mismatch"},
        {"empty file", {}, "PNG signature mismatch"},
        {"signature only", signature, "Invalid PNG image"},
        {"first chunk not IHDR", PngBuilder().chunk("IHDX", Bytes(13)).bytes(), "Invalid PNG image"},
        {"IHDR length", PngBuilder().chunk("IHDR", Bytes(14)).chunk("IEND", {}).bytes(),
         "Invalid PNG image - bad header"},
        {"16-bit", PngBuilder().ihdr(2, 2, 16, 2).bytes(), "Unsupported PNG image"},
        {"interlaced", PngBuilder().ihdr(2, 2, 8, 2, 1).bytes(), "Unsupported PNG image"},
        {"interlace 2", PngBuilder().ihdr(2, 2, 8, 2, 2).bytes(), "Invalid PNG image - bad header"},
        {"compression 1", PngBuilder().ihdr(2, 2, 8, 2, 0, 1).bytes(), "Invalid PNG image - bad header"},
        {"filter method 1", PngBuilder().ihdr(2, 2, 8, 2, 0, 0, 1).bytes(), "Invalid PNG image - bad header"},
        {"width beyond 2^31 - 1", PngBuilder().ihdr(0x80000000u, 2, 8, 2).bytes(), "Invalid PNG image - bad header"},
        {"2^31 - 1 squared", PngBuilder().ihdr(0x7FFFFFFFu, 0x7FFFFFFFu, 8, 6).bytes(), "Out of memory reading image"},
        {"raw size beyond 2^31 - 1", PngBuilder().ihdr(40000, 20000, 8, 6).bytes(), "Out of memory reading image"},
        {"colour type 5", PngBuilder().ihdr(2, 2, 8, 5).idat(rgbData).iend().bytes(),
         "Attempt to convert to or from nothing"},
        {"PLTE after IDAT", PngBuilder().ihdr(2, 2, 8, 3).idat(indexData).chunk("PLTE", palette(2)).iend().bytes(),
         "Invalid PNG image: no palette before image data"},
        {"two palettes",
         PngBuilder()
             .ihdr(2, 2, 8, 3)
             .chunk("PLTE", palette(2))
             .chunk("PLTE", palette(2))
             .idat(indexData)
             .iend()
             .bytes(),
         "Invalid PNG image: palette chunk"},
        {"palette of 257 entries",
         PngBuilder().ihdr(2, 2, 8, 3).chunk("PLTE", palette(257)).idat(indexData).iend().bytes(),
         "Invalid PNG image: palette chunk"},
        {"tRNS longer than the palette",
         PngBuilder()
             .ihdr(2, 2, 8, 3)
             .chunk("PLTE", palette(2))
             .chunk("tRNS", {1, 2, 3})
             .idat(indexData)
             .iend()
             .bytes(),
         "Invalid PNG image: transparency chunk"},
        {"tRNS before PLTE",
         PngBuilder().ihdr(2, 2, 8, 3).chunk("tRNS", {1}).chunk("PLTE", palette(2)).idat(indexData).iend().bytes(),
         "Invalid PNG image: transparency chunk"},
        {"tRNS on RGBA", PngBuilder().ihdr(2, 2, 8, 6).chunk("tRNS", Bytes(6)).bytes(),
         "Invalid PNG image: transparency chunk"},
        {"tRNS after IDAT", PngBuilder().ihdr(2, 2, 8, 2).idat(rgbData).chunk("tRNS", Bytes(6)).iend().bytes(),
         "Invalid PNG image: transparency chunk"},
        {"gAMA after PLTE",
         PngBuilder().ihdr(2, 2, 8, 3).chunk("PLTE", palette(2)).chunk("gAMA", Bytes(4)).idat(indexData).iend().bytes(),
         "Invalid PNG image: gamma chunk"},
        {"gAMA after IDAT", PngBuilder().ihdr(2, 2, 8, 2).idat(rgbData).chunk("gAMA", Bytes(4)).iend().bytes(),
         "Invalid PNG image: gamma chunk"},
        {"IDAT twice",
         PngBuilder().ihdr(2, 2, 8, 2).idat(rgbData).chunk("tEXt", {'a', 0, 'b'}).idat(rgbData).iend().bytes(),
         "Invalid PNG image: two sets of image data"},
        {"no IDAT", PngBuilder().ihdr(2, 2, 8, 2).iend().bytes(), "Invalid PNG image"},
        {"ends before IEND", PngBuilder().ihdr(2, 2, 8, 2).idat(rgbData).bytes(), "Invalid PNG image"},
        {"ends inside IDAT", truncated, "Invalid PNG image"},
        {"stream continues into another chunk",
         PngBuilder()
             .ihdr(2, 2, 8, 2)
             .idat(Bytes(rgbData.begin(), rgbData.begin() + 4))
             .chunk("tEXt", {'a', 0})
             .idat(Bytes(rgbData.begin() + 4, rgbData.end()))
             .iend()
             .bytes(),
         "Invalid PNG image: not enough IDAT chunks, it seems"},
        {"filter type 5",
         PngBuilder().ihdr(2, 2, 8, 2).idat(zlibCompress({5, 1, 2, 3, 4, 5, 6, 0, 7, 8, 9, 10, 11, 12})).iend().bytes(),
         "Invalid PNG image"},
        {"chunk length beyond 2^31 - 1", PngBuilder().ihdr(2, 2, 8, 2).chunk("tEXt", {}).bytes(), "no error"},
    };
    // The last one is fixed up here: its length field is made 0x80000000.
    Bytes& huge = cases[sizeof cases / sizeof cases[0] - 1].file;
    // Offset 33 is 8 signature bytes plus the 25 of the IHDR chunk, which is the first length byte
    // of the tEXt chunk. The CRC does not cover the length, so it still fits.
    huge[33] = 0x80;
    // The table entry describes the file as built; with the changed length it must be refused.
    // This depends on the case staying last in the table.
    cases[sizeof cases / sizeof cases[0] - 1].message = "Invalid PNG image";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        mirel::PNG image;
        attach(image, c.file);
        image.setPixelLimit(INT64_MAX); // the size cases test the int bounds behind the limit
        EXPECT_EQ(errorOf([&] { image.load(2); }), c.message);
        // Checked after every failure, so a reader that has decoded part of a picture before the
        // error must drop it.
        EXPECT_TRUE(pixelsOf(image).empty()) << "a failed load left pixels";
    }
}

TEST(PNGTest, AcceptsWhatRealFilesContain) {
    const Bytes rgbData = zlibCompress(SmallRaw);
    const Bytes expected = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12};
    // The zlib stream cut after 5 bytes, after the end of the deflate data
    // (the checksum alone), with an empty chunk between.
    Bytes head(rgbData.begin(), rgbData.begin() + 5), tail(rgbData.begin() + 5, rgbData.end());
    // The last 4 bytes are the Adler-32 checksum that ends a zlib stream. By then all pixels are
    // out, yet one more IDAT chunk follows and must not count as an error or a second set of data.
    Bytes body(rgbData.begin(), rgbData.end() - 4), checksum(rgbData.end() - 4, rgbData.end());
    // All files hold the same picture, so one expected result serves the whole table. In the case
    // with the suggested palette, the tRNS key is the colour 1, 2, 3 of the first pixel; format 6
    // has no alpha, so that pixel comes out unchanged.
    struct Case {
        const char* name;
        Bytes file;
    } cases[] = {
        {"one IDAT", PngBuilder().ihdr(2, 2, 8, 2).idat(rgbData).iend().bytes()},
        {"split with an empty chunk", PngBuilder().ihdr(2, 2, 8, 2).idat(head).idat({}).idat(tail).iend().bytes()},
        {"empty first chunk", PngBuilder().ihdr(2, 2, 8, 2).idat({}).idat(rgbData).iend().bytes()},
        {"checksum in its own chunk", PngBuilder().ihdr(2, 2, 8, 2).idat(body).idat(checksum).iend().bytes()},
        {"suggested palette, tRNS key and gAMA", PngBuilder()
                                                     .ihdr(2, 2, 8, 2)
                                                     .chunk("gAMA", {0, 0, 0xB1, 0x8F})
                                                     .chunk("PLTE", palette(3))
                                                     .chunk("tRNS", {0, 1, 0, 2, 0, 3})
                                                     .idat(rgbData)
                                                     .iend()
                                                     .bytes()},
        {"unknown chunks", PngBuilder()
                               .ihdr(2, 2, 8, 2)
                               .chunk("tEXt", {'k', 0, 'v'})
                               .idat(rgbData)
                               .chunk("zzZz", Bytes(300, 7))
                               .iend()
                               .bytes()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        mirel::PNG image;
        attach(image, c.file);
        // Decodes to RGB, the file's own layout, so the expected bytes are the raw ones without
        // the two filter bytes.
        EXPECT_EQ(errorOf([&] { image.load(6); }), "no error");
        EXPECT_EQ(pixelsOf(image), expected);
    }
}

TEST(PNGTest, PaletteTransparencyAndIndicesBeyondIt) {
    // One row of four pixels with indices 0, 1, 2 and 200. The palette has three entries and only
    // the first two have an alpha, so each pixel tests a different rule.
    Bytes file = PngBuilder()
                     .ihdr(4, 1, 8, 3)
                     .chunk("PLTE", palette(3))
                     .chunk("tRNS", {0x10, 0x20})
                     .idat(zlibCompress({0, 0, 1, 2, 200}))
                     .iend()
                     .bytes();
    mirel::PNG image;
    Bytes rgba = decode(image, file, 2);
    // Entry 1 is 50, 20, 254 with alpha 0x20, which is 0x203214FE. Entry 2 lies past the tRNS data
    // and gets 0xFF.
    EXPECT_EQ(paletteOf(image), (std::vector<uint32_t>{0x100000FFu, 0x203214FEu, 0xFF6428FDu}));
    // Index 200 has no entry: transparent black.
    EXPECT_EQ(rgba, (Bytes{0, 0, 255, 0x10, 50, 20, 254, 0x20, 100, 40, 253, 0xFF, 0, 0, 0, 0}));
}

TEST(PNGTest, PaethPredictsFromAbove) {
    // Row 0 unfiltered: grey 200. Row 1 Paeth with 0: b = 200, a = c = 0 for
    // the first pixel, so it predicts 200; the second has a = b = c = 200.
    Bytes file = PngBuilder().ihdr(2, 2, 8, 0).idat(zlibCompress({0, 200, 200, 4, 0, 5})).iend().bytes();
    mirel::PNG image;
    // The stored bytes are differences from the prediction: 200 + 0 = 200 and 200 + 5 = 205.
    EXPECT_EQ(decode(image, file, 15), (Bytes{200, 200, 200, 205}));
}

TEST(PNGTest, ShortImageDataLeavesZeros) {
    // The stream ends after the first row of a 2 x 3 RGB picture.
    Bytes file = PngBuilder().ihdr(2, 3, 8, 2).idat(zlibCompress({0, 9, 9, 9, 9, 9, 9})).iend().bytes();
    mirel::PNG image;
    // decode turns a reader error into an exception, so getting past this line shows that the
    // short stream is accepted. The six bytes of row 0 are kept and the twelve of the other two
    // rows are zero.
    Bytes pixels = decode(image, file, 6);
    EXPECT_EQ(pixels, (Bytes{9, 9, 9, 9, 9, 9, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}));
}

TEST(PNGTest, ConvertsToTheRequestedFormat) {
    PngSpec spec;
    spec.width = 5;
    spec.height = 3;
    spec.colourType = 2;
    Bytes rows;
    // rows receives the samples before compression, so the check depends on no decoder but the one
    // under test.
    Bytes file = writePng(spec, &rows);
    mirel::PNG image;
    Bytes rgba = decode(image, file, 2);
    // Ends the test on a wrong size, as the loop below indexes all 60 bytes.
    ASSERT_EQ(rgba.size(), 5u * 3 * 4);
    // Steps through 5 x 3 pixels, 4 bytes apart in the result and 3 in the source: pixel 4
    // compares bytes 16 to 18 with 12 to 14. Its alpha at byte 19 must be 255, as the file has
    // none.
    for (int p = 0; p < 15; p++) {
        EXPECT_EQ(Bytes(rgba.begin() + 4 * p, rgba.begin() + 4 * p + 3),
                  Bytes(rows.begin() + 3 * p, rows.begin() + 3 * p + 3));
        EXPECT_EQ(rgba[4 * p + 3], 255);
    }
}
