// GIF, PCX and TGA: files made by ImageMagick decode as ImageMagick decodes
// them; hand-made files pin down the corner cases.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "ImageFixtures.h"
#include "mirel/core/MemoryDataSink.h"
#include "mirel/image/GIF.h"
#include "mirel/image/PCX.h"
#include "mirel/image/TGA.h"

using namespace fixtures;

namespace {

// ---- GIF by hand ----

// LZW codes with their widths, packed least significant bit first.
Bytes packCodes(const std::vector<std::pair<int, int>>& codes) {
    // The codes 4, 1, 2, 3, 5 of 3 bits each make the number 4 + 1 x 8 + 2 x 64 + 3 x 512 + 5 x
    // 4096 = 0x568C, which comes out as the bytes 8C, 56.
    Bytes out;
    uint32_t buffer = 0;
    int count = 0;
    for (auto [code, width] : codes) {
        // At most 7 bits are left over from the code before, so a code of up to 12 bits, the
        // longest GIF has, fits the 32-bit buffer easily.
        buffer |= static_cast<uint32_t>(code) << count;
        count += width;
        while (count >= 8) {
            out.push_back(static_cast<uint8_t>(buffer));
            buffer >>= 8;
            count -= 8;
        }
    }
    // The last incomplete byte is filled up with zero bits.
    if (count) out.push_back(static_cast<uint8_t>(buffer));
    return out;
}

// Each block is a length byte and that many data bytes, and a zero length ends the chain; empty
// data gives just that zero. blockSize must be 1 to 255, as the length has one byte and 0 would
// make no progress.
Bytes subBlocks(const Bytes& data, size_t blockSize = 255) {
    Bytes out;
    for (size_t at = 0; at < data.size(); at += blockSize) {
        size_t n = std::min(blockSize, data.size() - at);
        out.push_back(static_cast<uint8_t>(n));
        out.insert(out.end(), data.begin() + at, data.begin() + at + n);
    }
    out.push_back(0);
    return out;
}

// Entry i is R = 16i, G = 8i, B = i, so the channels of an entry differ and a swap of them shows.
// Up to 16 entries the values stay inside a byte (15 x 16 = 240).
Bytes greyTable(int entries) {
    Bytes table;
    for (int i = 0; i < entries; i++) table.insert(table.end(), {uint8_t(i * 16), uint8_t(i * 8), uint8_t(i)});
    return table;
}

// The defaults describe a 3 x 1 picture with a global table of four colours and no local one. Only
// codes has to be filled in; each test then changes the one thing it is about.
struct GifSpec {
    const char* version = "89a";
    int width = 3, height = 1;
    int globalBits = 2; // table of 2^globalBits entries; 0: none
    // Raw bytes put between the colour table and the image block; the caller supplies the
    // introducers, lengths and terminators.
    Bytes extensions;
    bool interlaced = false;
    int localBits = 0;
    // The LZW minimum code size: clear is 2^minimum, end is one more, and the first codes are
    // minimum + 1 bits wide.
    int minimum = 2;
    Bytes codes; // packed
    size_t blockSize = 255;
};

// Writes the parts in the order GIF requires: signature, screen size, global table, extensions,
// image block, code data, trailer. Nothing in spec is checked, so a test can also describe a file
// that must be refused.
Bytes gifFile(const GifSpec& spec) {
    Bytes file = {'G', 'I', 'F'};
    file.insert(file.end(), spec.version, spec.version + 3);
    file.insert(file.end(),
                {uint8_t(spec.width), uint8_t(spec.width >> 8), uint8_t(spec.height), uint8_t(spec.height >> 8)});
    // The top bit says that a table follows and the low three bits hold its size as an exponent
    // less one: globalBits 2 gives 0x81 and 4 entries.
    file.push_back(spec.globalBits ? static_cast<uint8_t>(0x80 | (spec.globalBits - 1)) : 0);
    file.insert(file.end(), {0, 0});
    if (spec.globalBits) {
        Bytes table = greyTable(1 << spec.globalBits);
        file.insert(file.end(), table.begin(), table.end());
    }
    file.insert(file.end(), spec.extensions.begin(), spec.extensions.end());
    file.push_back(0x2C);
    // The image starts at the corner 0, 0 and is as large as the screen.
    file.insert(file.end(), {0, 0, 0, 0, uint8_t(spec.width), uint8_t(spec.width >> 8), uint8_t(spec.height),
                             uint8_t(spec.height >> 8)});
    uint8_t packed = spec.interlaced ? 0x40 : 0;
    if (spec.localBits) packed |= static_cast<uint8_t>(0x80 | (spec.localBits - 1));
    file.push_back(packed);
    if (spec.localBits) {
        Bytes table = greyTable(1 << spec.localBits);
        // The local table is the inverse of the global one, so a colour tells which table it came
        // from even when both have the same number of entries.
        for (size_t i = 0; i < table.size(); i++) table[i] = static_cast<uint8_t>(255 - table[i]);
        file.insert(file.end(), table.begin(), table.end());
    }
    file.push_back(static_cast<uint8_t>(spec.minimum));
    Bytes blocks = subBlocks(spec.codes, spec.blockSize);
    file.insert(file.end(), blocks.begin(), blocks.end());
    file.push_back(0x3B);
    return file;
}

// Loading as format 19 gives palette indices, one byte a pixel, so the decoded codes can be
// compared without going through colours.
Bytes gifIndices(const GifSpec& spec) {
    mirel::GIF image;
    return decode(image, gifFile(spec), 19);
}

// Minimum code size 2: clear 4, end 5, first free code 6, codes of 3 bits.
std::vector<std::pair<int, int>> threeBit(std::initializer_list<int> codes) {
    // Usable only as long as the reader still expects 3 bits. Adding code 7 raises the width to 4,
    // so longer streams spell out their widths.
    std::vector<std::pair<int, int>> out;
    for (int code : codes) out.push_back({code, 3});
    return out;
}

// ---- PCX and TGA by hand ----

Bytes pcxFile(int xmin, int xmax, int ymin, int ymax, const Bytes& data, bool withPalette = true) {
    // The header is 128 bytes, all zero except for what is set here. The first four are the values
    // the reader asks for: manufacturer 10, version 5, run-length coding 1 and 8 bits per pixel.
    Bytes file(128, 0);
    file[0] = 10, file[1] = 5, file[2] = 1, file[3] = 8;
    auto put = [&](int at, int v) { file[at] = uint8_t(v), file[at + 1] = uint8_t(v >> 8); };
    // The fields go in the order xmin, ymin, xmax, ymax, unlike the parameters, which come in
    // pairs per axis.
    put(4, xmin), put(6, ymin), put(8, xmax), put(10, ymax);
    file[65] = 1;
    // Bytes per row, the width rounded up to even: xmin 0 and xmax 4 are 5 pixels and give (4 + 2)
    // & ~1 = 6.
    put(66, (xmax - xmin + 2) & ~1);
    // The data goes in as it is; the caller writes the run-length codes.
    for (uint8_t b : data) file.push_back(b);
    if (withPalette) {
        // The palette stands at the end of the file, a marker byte 12 and then 256 entries of
        // three bytes. Entry i is R = i, G = 255 - i, B = 9, so its index can be read off the
        // colour.
        file.push_back(12);
        for (int i = 0; i < 256; i++) file.insert(file.end(), {uint8_t(i), uint8_t(255 - i), 9});
    }
    return file;
}

// Builds the 18 header bytes, with two-byte values low byte first and the picture's origin at 0,
// 0. A map length of 256 thus becomes 0, 1. Descriptor 0 means bottom row first; 0x20 means top
// row first.
Bytes tgaHeader(int idLength, int mapType, int imageType, int mapFirst, int mapLength, int entryBits, int width,
                int height, int depth, int descriptor = 0) {
    // clang-format off
    return {uint8_t(idLength), uint8_t(mapType), uint8_t(imageType), uint8_t(mapFirst), uint8_t(mapFirst >> 8),
            uint8_t(mapLength), uint8_t(mapLength >> 8), uint8_t(entryBits), 0, 0, 0, 0, uint8_t(width),
            uint8_t(width >> 8), uint8_t(height), uint8_t(height >> 8), uint8_t(depth), uint8_t(descriptor)};
    // clang-format on
}

// The left side is taken by value, so chains such as header + map + pixels extend one copy and
// leave the operands alone.
Bytes operator+(Bytes a, const Bytes& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// ---- ImageMagick ----

// The picture as ImageMagick itself decodes it, as bytes R, G, B, A.
// ImageMagick keeps a TGA's rows in file order and only records the origin
// corner; -auto-orient applies it, giving the picture top row first.
Bytes magickRgba(const std::string& path) {
    std::string raw = path + ".rgba";
    // [0] picks the first frame, which matters for the animated file. A failed conversion gives an
    // empty result, which the caller has to check.
    if (!convert(path + "[0] -auto-orient -depth 8 rgba:" + raw)) return {};
    return readFile(raw);
}

} // namespace

TEST(ReadersTest, ImageMagickFilesDecodeAsImageMagickDecodesThem) {
    const std::string dir = fixtureDir();
    const std::string picture = "-size 29x19 gradient:red-blue -swirl 120";
    struct Case {
        const char* name;
        std::string arguments;
    } cases[] = {
        {"plain.gif", picture},
        {"old87a.gif", picture + " -colors 16 GIF87:"},
        {"interlaced.gif", picture + " -interlace GIF"},
        {"extensions.gif", picture + " -comment frimble -loop 0 -set delay 20"},
        {"tall.gif", "-size 7x70 gradient:yellow-green -swirl 200"},
        {"animated.gif", "-size 29x19 gradient:red-blue gradient:green-yellow -set delay 10 -loop 0"},
        {"palette.pcx", picture + " -colors 200 -type palette"},
        {"even.pcx", "-size 30x9 gradient:yellow-blue -swirl 90 -colors 50 -type palette"},
        {"rgb.tga", picture},
        {"rgba.tga", "-size 29x19 gradient:'rgba(255,0,0,0.2)-rgba(0,0,255,1)'"},
        {"mapped.tga", picture + " -colors 90 -type palette"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string name = c.name;
        std::string path = dir + "/magick-" + name;
        std::string arguments = c.arguments;
        // Arguments ending in a colon name the output format, and ImageMagick wants the path
        // directly after it, as in GIF87:path; with a space between they would be two arguments.
        bool prefixed = !arguments.empty() && arguments.back() == ':';
        ASSERT_TRUE(convert(arguments + (prefixed ? "" : " ") + path)) << "convert failed";
        // The expected pixels come from the written file, not from the original gradient, so
        // colours lost while writing the file are lost on both sides.
        Bytes expected = magickRgba(path);
        ASSERT_FALSE(expected.empty());

        std::unique_ptr<mirel::Image> image(mirel::openImage(path.c_str(), false));
        ASSERT_NE(image, nullptr);
        int width = 0, height = 0;
        ASSERT_EQ(errorOf([&] { image->getInfo(&width, &height, nullptr, nullptr); }), "no error");
        // Format 2 is bytes R, G, B, A, the order of ImageMagick's raw output, so the two can be
        // compared byte by byte.
        ASSERT_EQ(errorOf([&] { image->load(2); }), "no error");
        Bytes pixels = pixelsOf(*image);
        // PCX rows hold an even number of pixels; ImageMagick shows only the picture's own.
        int magickWidth = static_cast<int>(expected.size() / 4 / height);
        ASSERT_GE(width, magickWidth);
        ASSERT_LE(width, magickWidth + 1);
        Bytes visible;
        // Keeps the first magickWidth pixels of each row. In palette.pcx the 29 pixels are stored
        // as 30, and the last one of every row is dropped; where the widths agree this copies
        // everything.
        for (int y = 0; y < height; y++)
            visible.insert(visible.end(), pixels.begin() + 4 * y * width,
                           pixels.begin() + 4 * (y * width + magickWidth));
        // The comparison is made outside the macro, so a difference prints the message instead of
        // two whole pictures.
        EXPECT_TRUE(visible == expected) << "pixels differ from ImageMagick's decode";
    }
}

TEST(GIFTest, ExtensionsBeforeTheImageAreSkipped) {
    // The defaults already match these codes: three pixels, and a minimum code size of 2 with
    // clear 4 and end 5.
    GifSpec spec;
    spec.codes = packCodes(threeBit({4, 1, 2, 3, 5}));
    Bytes expected = {1, 2, 3};
    EXPECT_EQ(gifIndices(spec), expected);
    // A graphics control extension and a comment in two sub-blocks.
    spec.extensions = {0x21, 0xF9, 4, 1, 0, 0, 0, 0, 0x21, 0xFE, 2, 'h', 'i', 3, 'y', 'o', '!', 0};
    // Each extension ends at a zero length, not after its first block; a reader that skipped a
    // single sub-block of the comment would go on inside its text.
    EXPECT_EQ(gifIndices(spec), expected);
    // Stray bytes between blocks are passed over.
    spec.extensions = {0x00, 0x17};
    // Neither byte is one that starts a block: 0x21 for an extension, 0x2C for an image or 0x3B
    // for the trailer.
    EXPECT_EQ(gifIndices(spec), expected);
}

TEST(GIFTest, DecodesCodeStreams) {
    struct Case {
        const char* name;
        // Each code carries its width, because packCodes does not follow the table and cannot tell
        // when the reader switches to wider codes.
        std::vector<std::pair<int, int>> codes;
        int width;
        Bytes expected;
    } cases[] = {
        {"clear first", threeBit({4, 1, 2, 3, 5}), 3, {1, 2, 3}},
        {"no clear", threeBit({1, 2, 3, 5}), 3, {1, 2, 3}},
        // 6 is the next free code: the previous string and its first byte.
        {"code not yet defined", threeBit({4, 2, 6, 5}), 3, {2, 2, 2}},
        // 6 = "1 2", 7 = "2 1"; adding 7 makes the codes 4 bits wide
        {"strings of the table", {{4, 3}, {1, 3}, {2, 3}, {6, 3}, {7, 4}, {5, 4}}, 6, {1, 2, 1, 2, 2, 1}},
        {"clear in the middle", threeBit({4, 1, 2, 4, 3, 6, 5}), 4, {1, 2, 3, 3}},
        {"undefined code after a clear counts as 0", threeBit({4, 6, 1, 5}), 2, {0, 1}},
        {"ends early: the rest is 0", threeBit({4, 3, 5}), 3, {3, 0, 0}},
        {"stops at the last pixel", {{4, 3}, {1, 3}, {2, 3}, {6, 3}, {7, 4}}, 5, {1, 2, 1, 2, 2}},
        // Width grows to 4 bits once code 7 has been added (free code 8).
        {"code width grows", {{4, 3}, {1, 3}, {2, 3}, {3, 3}, {6, 4}, {5, 4}}, 5, {1, 2, 3, 1, 2}},
    };
    // In "clear in the middle", 6 is first defined as "1 2"; after the clear and a 3 it is again
    // the next free code, so it gives "3 3", cut to one 3 by the end of the picture's 4 pixels
    // only if the string were longer than the room left.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GifSpec spec;
        spec.width = c.width;
        spec.codes = packCodes(c.codes);
        mirel::GIF image;
        attach(image, gifFile(spec));
        ASSERT_EQ(errorOf([&] { image.load(19); }), "no error");
        EXPECT_EQ(pixelsOf(image), c.expected);
    }
    // Sub-blocks of one byte each join into the same stream.
    GifSpec spec;
    spec.width = 6;
    spec.codes = packCodes({{4, 3}, {1, 3}, {2, 3}, {6, 3}, {7, 4}, {5, 4}});
    // The 20 bits of codes fill three blocks, and the third code has its bits 6 to 8 in two of
    // them, so bits must be carried from one block to the next.
    spec.blockSize = 1;
    EXPECT_EQ(gifIndices(spec), (Bytes{1, 2, 1, 2, 2, 1}));
}

TEST(GIFTest, InterlacedRowsGoToTheirPlaces) {
    GifSpec spec;
    spec.width = 1;
    spec.height = 10;
    spec.globalBits = 4;
    spec.minimum = 4;
    spec.interlaced = true;
    std::vector<std::pair<int, int>> codes = {{16, 5}};
    // One pixel per row, with the value of its place in the stream. Minimum code size 4 makes
    // clear 16 and end 17. The ten codes add only nine table entries, 18 to 26, so the width stays
    // at 5 bits all along.
    for (int i = 0; i < 10; i++) codes.push_back({i, 5});
    codes.push_back({17, 5});
    spec.codes = packCodes(codes);
    // Decoded row k lands on picture row order[k].
    const int order[10] = {0, 8, 4, 2, 6, 1, 3, 5, 7, 9};
    Bytes expected(10);
    for (int k = 0; k < 10; k++) expected[order[k]] = static_cast<uint8_t>(k);
    EXPECT_EQ(gifIndices(spec), expected);
}

TEST(GIFTest, PaletteComesFromTheLocalTableFirst) {
    GifSpec spec;
    spec.localBits = 2;
    spec.codes = packCodes(threeBit({4, 1, 2, 3, 5}));
    mirel::GIF image;
    // The pixels are of no interest; the call is made to load the file, after which the palette
    // can be asked for.
    decode(image, gifFile(spec), 19);
    std::vector<uint32_t> palette = paletteOf(image);
    ASSERT_EQ(palette.size(), 4u);
    // Entry 1 of the plain table is 10 08 01; inverted it is EF F7 FE, and the reader adds an
    // opaque alpha. Without the local table the same entry comes back as 10 08 01.
    EXPECT_EQ(palette[1], 0xFFEFF7FEu);

    spec.localBits = 0;
    mirel::GIF global;
    decode(global, gifFile(spec), 19);
    EXPECT_EQ(paletteOf(global)[1], 0xFF100801u);
}

TEST(GIFTest, RefusesBadFiles) {
    GifSpec good;
    good.codes = packCodes(threeBit({4, 1, 2, 3, 5}));
    Bytes wrongVersion = gifFile(good);
    // Byte 4 is the second character of the version, so 89a becomes 88a.
    wrongVersion[4] = '8';
    Bytes notGif = gifFile(good);
    notGif[0] = 'g';
    // A 3 x 1 screen without a colour table, followed at once by the trailer; the next file stops
    // even before that.
    Bytes trailerOnly = Bytes{'G', 'I', 'F', '8', '9', 'a', 3, 0, 1, 0, 0, 0, 0} + Bytes{0x3B};
    Bytes noImage = Bytes{'G', 'I', 'F', '8', '9', 'a', 3, 0, 1, 0, 0, 0, 0};
    GifSpec noPalette = good;
    noPalette.globalBits = 0;
    GifSpec beyondFree = good;
    // After the clear and a 1 the next free code is 6, which is still allowed; 7 is one beyond it.
    // The same holds for 7 as first code, although 6 in that place counts as 0.
    beyondFree.codes = packCodes(threeBit({4, 1, 7, 5}));
    GifSpec beyondFreeFirst = good;
    beyondFreeFirst.codes = packCodes(threeBit({4, 7, 5}));
    GifSpec shortData = good;
    // Three pixels for a width of 40 and no end code. An end code would fill the rest with 0; data
    // that merely stops is an error.
    shortData.width = 40;
    shortData.codes = packCodes(threeBit({4, 1, 2, 3}));
    GifSpec hugeMinimum = good;
    hugeMinimum.minimum = 12;
    Bytes cutInData = gifFile(good);
    // The file ends in a length of 2, two code bytes, a zero and the trailer. Without the last
    // four bytes only the length is left, promising data that does not come.
    cutInData.resize(cutInData.size() - 4);
    Bytes cutInHeader = gifFile(good);
    // The signature and screen take 13 bytes, so two of the table's twelve remain.
    cutInHeader.resize(15);
    struct Case {
        const char* name;
        Bytes file;
        const char* message;
    } cases[] = {
        {"not GIF", notGif, "Invalid GIF image"},
        {"version 88a", wrongVersion, "Wrong GIF version"},
        {"only the trailer", trailerOnly, "Invalid GIF image"},
        {"no image", noImage, "Invalid GIF image"},
        {"cut in the colour table", cutInHeader, "Invalid GIF image"},
        {"no palette", gifFile(noPalette), "GIF image has no palette"},
        {"code beyond the next free code", gifFile(beyondFree), "Invalid GIF image"},
        {"first code beyond the next free code", gifFile(beyondFreeFirst), "Invalid GIF image"},
        {"code size beyond 11", gifFile(hugeMinimum), "Invalid GIF image"},
        {"codes run out", gifFile(shortData), "Out of data"},
        {"file ends in the data", cutInData, "Out of data"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        mirel::GIF image;
        attach(image, c.file);
        EXPECT_EQ(errorOf([&] { image.load(2); }), c.message);
        // A failed load may leave no half-decoded pixels behind.
        EXPECT_TRUE(pixelsOf(image).empty());
    }
}

TEST(PCXTest, DecodesRunsAndPalette) {
    // Width 5 is stored as 6; 0xC3 0x07 is a run of three 7s; 0xC1 0xC5 a
    // single byte above 0xBF; a run across the end is cut there.
    Bytes data = {0xC3, 0x07, 1, 2, 3, 0xC1, 0xC5, 0xC9, 4};
    mirel::PCX image;
    attach(image, pcxFile(0, 4, 10, 11, data));
    // The rows run from 10 to 11, so the height has to come from the difference of the limits, not
    // from ymax.
    int width = 0, height = 0, format = 0;
    image.getInfo(&width, &height, nullptr, &format);
    EXPECT_EQ(width, 6);
    EXPECT_EQ(height, 2);
    EXPECT_EQ(format, 19);
    image.load(19);
    // Six pixels a row: the three 7s and 1, 2, 3 fill the first. 0xC9 asks for nine 4s, but after
    // 0xC5 only five places are left.
    EXPECT_EQ(pixelsOf(image), (Bytes{7, 7, 7, 1, 2, 3, 0xC5, 4, 4, 4, 4, 4}));
    std::vector<uint32_t> palette = paletteOf(image);
    ASSERT_EQ(palette.size(), 256u);
    EXPECT_EQ(palette[7], 0xFF07F809u);
}

TEST(PCXTest, RefusesBadFiles) {
    // Two pixels, so the data is at 128 and 129 and the palette marker at 130, the place the
    // marker case overwrites.
    Bytes good = pcxFile(0, 1, 0, 0, {5, 6});
    auto with = [&](int at, uint8_t value) {
        Bytes file = good;
        file[at] = value;
        return file;
    };
    Bytes cut = good;
    // Leaves one of the two data bytes. The palette is gone as well, yet the message expected is
    // the one for missing data.
    cut.resize(129);
    struct Case {
        const char* name;
        Bytes file;
        const char* message;
    } cases[] = {
        {"manufacturer", with(0, 11), "Unsupported or bad PCX image"},
        {"not run-length coded", with(2, 0), "Unsupported or bad PCX image"},
        {"4 bits per pixel", with(3, 4), "Unsupported or bad PCX image"},
        {"three planes", with(65, 3), "Unsupported or bad PCX image"},
        {"xmax before xmin", pcxFile(5, 2, 0, 0, {5, 6}), "Unsupported or bad PCX image"},
        {"no palette", pcxFile(0, 1, 0, 0, {5, 6}, false), "Unsupported or bad PCX image"},
        {"another marker", with(130, 11), "Unsupported or bad PCX image"},
        {"short palette", Bytes(good.begin(), good.end() - 1), "Unsupported or bad PCX image"},
        {"short header", Bytes(good.begin(), good.begin() + 100), "Unsupported or bad PCX image"},
        {"short data", cut, "Out of data"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        mirel::PCX image;
        attach(image, c.file);
        EXPECT_EQ(errorOf([&] { image.load(2); }), c.message);
    }
}

TEST(TGATest, ReadsEveryLayout) {
    // clang-format off
    struct Case {
        const char* name;
        Bytes file;
        int format;
        Bytes expected; // bytes R, G, B, A of the picture, top row first
    } cases[] = {
        {"24-bit, bottom row first",
         tgaHeader(0, 0, 2, 0, 0, 0, 2, 2, 24) + Bytes{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}, 5,
         {9, 8, 7, 255, 12, 11, 10, 255, 3, 2, 1, 255, 6, 5, 4, 255}},
        {"32-bit with an ID field", tgaHeader(3, 0, 2, 0, 0, 0, 1, 1, 32) + Bytes{'a', 'b', 'c', 1, 2, 3, 4}, 1,
         {3, 2, 1, 4}},
        {"true colour behind a colour map",
         tgaHeader(0, 1, 2, 0, 2, 24, 1, 1, 24) + Bytes{90, 91, 92, 93, 94, 95} + Bytes{1, 2, 3}, 5, {3, 2, 1, 255}},
        {"colour-mapped, 24-bit entries from index 2",
         tgaHeader(0, 1, 1, 2, 2, 24, 3, 1, 8) + Bytes{1, 2, 3, 4, 5, 6} + Bytes{2, 3, 0}, 19,
         {3, 2, 1, 255, 6, 5, 4, 255, 0, 0, 0, 0}},
        {"colour-mapped, 32-bit entries",
         tgaHeader(0, 1, 1, 0, 1, 32, 1, 1, 8) + Bytes{1, 2, 3, 0} + Bytes{0}, 19, {3, 2, 1, 255}},
        // 0x7C1F: red 31, green 0, blue 31; 0x03E0: green 31
        {"colour-mapped, 16-bit entries",
         tgaHeader(0, 1, 1, 0, 2, 16, 2, 1, 8) + Bytes{0x1F, 0x7C, 0xE0, 0x03} + Bytes{0, 1}, 19,
         {248, 0, 248, 255, 0, 248, 0, 255}},
    };
    // clang-format on
    for (const Case& c : cases) {
        // Stored rows run upwards, so in the first case the second stored row, 7 to 12, is the top
        // one. An index below the map's first entry is transparent black, the alpha of a 32-bit
        // map entry is ignored, and a 5-bit channel is shifted, not stretched: 31 x 8 = 248.
        SCOPED_TRACE(c.name);
        mirel::TGA image;
        attach(image, c.file);
        int format = 0;
        // Values that are not wanted are passed as null. The format is the file's own, asked for
        // before the load converts to another.
        image.getInfo(nullptr, nullptr, nullptr, &format);
        EXPECT_EQ(format, c.format);
        ASSERT_EQ(errorOf([&] { image.load(2); }), "no error");
        EXPECT_EQ(pixelsOf(image), c.expected);
    }
}

TEST(TGATest, RefusesBadFiles) {
    struct Case {
        const char* name;
        Bytes file;
        const char* message;
    } cases[] = {
        {"run-length coded", tgaHeader(0, 0, 10, 0, 0, 0, 1, 1, 24) + Bytes(3), "Invalid or unsupported TGA image"},
        {"image type 0", tgaHeader(0, 0, 0, 0, 0, 0, 1, 1, 24), "Invalid or unsupported TGA image"},
        {"16-bit true colour", tgaHeader(0, 0, 2, 0, 0, 0, 1, 1, 16) + Bytes(2), "Unsupported TGA image"},
        {"top-left origin", tgaHeader(0, 0, 2, 0, 0, 0, 1, 1, 24, 0x20) + Bytes(3), "Unsupported TGA image"},
        {"colour-mapped without a map", tgaHeader(0, 0, 1, 0, 0, 24, 1, 1, 8) + Bytes(1), "Invalid TGA image"},
        {"15-bit map entries", tgaHeader(0, 1, 1, 0, 1, 15, 1, 1, 8) + Bytes(3), "Unsupported TGA image"},
        {"16-bit indices", tgaHeader(0, 1, 1, 0, 1, 24, 1, 1, 16) + Bytes(5), "Unsupported TGA image"},
        {"map beyond 256 entries", tgaHeader(0, 1, 1, 200, 57, 24, 1, 1, 8) + Bytes(200), "Invalid TGA image"},
        {"short header", Bytes(10), "Invalid TGA image"},
        {"short pixels", tgaHeader(0, 0, 2, 0, 0, 0, 2, 2, 24) + Bytes(11), "Out of data"},
        {"short map", tgaHeader(0, 1, 1, 0, 4, 24, 1, 1, 8) + Bytes(5), "Out of data"},
    };
    // Bytes(n) is n zero bytes. Except in the short cases and for type 0, there is enough data for
    // the picture described, so the header field is what gets refused. The map case ends at 200 +
    // 57 = 257, one past the limit.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        mirel::TGA image;
        attach(image, c.file);
        EXPECT_EQ(errorOf([&] { image.load(2); }), c.message);
    }
}

TEST(TGATest, SaveWritesWhatTheReaderReads) {
    Bytes source = tgaHeader(0, 0, 2, 0, 0, 0, 3, 2, 32) +
                   Bytes{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 21, 22, 23, 24};
    struct Case {
        // The depth written depends on the format loaded: 24 bits for the two formats without
        // alpha, otherwise 32, also for the grey format 15.
        int loadFormat, depth;
    } cases[] = {{1, 32}, {2, 32}, {5, 24}, {6, 24}, {15, 32}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.loadFormat);
        mirel::TGA image;
        attach(image, source);
        image.load(c.loadFormat);
        mirel::MemoryDataSink sink(0, 256);
        mirel::TGA::save(sink, image);
        // The position after saving is the number of bytes written.
        Bytes written(sink.data(), sink.data() + sink.position());
        ASSERT_EQ(written.size(), 18u + 3 * 2 * c.depth / 8);
        EXPECT_EQ(Bytes(written.begin(), written.begin() + 18), tgaHeader(0, 0, 2, 0, 0, 0, 3, 2, c.depth));

        // Read back and compare with the loaded pixels brought to the same layout.
        mirel::TGA again;
        Bytes reread = decode(again, written, c.depth == 24 ? 5 : 1);
        mirel::TGA fresh;
        Bytes direct = decode(fresh, source, c.loadFormat);
        mirel::TGA viaFormat;
        // Going through the saved file must give the same pixels as loading the source in that
        // format directly, so saving loses nothing the loaded format still held. For grey this
        // relies on equal R, G and B giving the same luminance again.
        EXPECT_EQ(decode(viaFormat, written, c.loadFormat), direct);
        EXPECT_EQ(reread.size(), static_cast<size_t>(3 * 2 * c.depth / 8));
    }
    // A layout that cannot be read back into colours cannot be saved.
    mirel::TGA packed;
    attach(packed, source);
    // Format 10 can be loaded because it can be written; saving needs it as a conversion source,
    // which fails.
    packed.load(10);
    mirel::MemoryDataSink sink(0, 256);
    EXPECT_EQ(errorOf([&] { mirel::TGA::save(sink, packed); }), "Can't read conversion source format");
}

TEST(TGATest, SaveColourMappedWritesTheWholePalette) {
    // Three entries; the map written has 256, the rest black.
    mirel::TGA image;
    attach(image, tgaHeader(0, 1, 1, 0, 3, 24, 2, 2, 8) + Bytes{1, 2, 3, 4, 5, 6, 7, 8, 9} + Bytes{0, 1, 2, 0});
    image.load(19);
    mirel::MemoryDataSink sink(0, 256);
    mirel::TGA::save(sink, image);
    Bytes written(sink.data(), sink.data() + sink.position());
    ASSERT_EQ(written.size(), 18u + 768 + 4);
    EXPECT_EQ(Bytes(written.begin(), written.begin() + 18), tgaHeader(0, 1, 1, 0, 256, 24, 2, 2, 8));
    // Entries 3 to 255 of the file had no colour (0); bytes B, G, R.
    EXPECT_EQ(Bytes(written.begin() + 18, written.begin() + 27), (Bytes{1, 2, 3, 4, 5, 6, 7, 8, 9}));
    EXPECT_EQ(Bytes(written.begin() + 27, written.begin() + 18 + 768), Bytes(768 - 9, 0));
    // Loading turns the rows to top first and saving turns them back, so the indices stand in the
    // order of the source file.
    EXPECT_EQ(Bytes(written.end() - 4, written.end()), (Bytes{0, 1, 2, 0}));

    // A palette of fewer than 256 entries: those beyond it are written as 0.
    GifSpec spec;
    spec.codes = packCodes(threeBit({4, 1, 2, 3, 5}));
    mirel::GIF gif;
    decode(gif, gifFile(spec), 19);
    mirel::MemoryDataSink gifSink(0, 256);
    // save takes an image of another reader as well; what counts is the loaded format, here
    // indices with a palette of four.
    mirel::TGA::save(gifSink, gif);
    Bytes gifWritten(gifSink.data(), gifSink.data() + gifSink.position());
    ASSERT_EQ(gifWritten.size(), 18u + 768 + 3);
    // The table's R, G, B order is reversed on writing: entry 1, 16 8 1, becomes 1, 8, 16.
    EXPECT_EQ(Bytes(gifWritten.begin() + 18, gifWritten.begin() + 30),
              (Bytes{0, 0, 0, 1, 8, 16, 2, 16, 32, 3, 24, 48}));
    EXPECT_EQ(Bytes(gifWritten.begin() + 30, gifWritten.begin() + 18 + 768), Bytes(768 - 12, 0));
}

TEST(TGATest, SaveUsesTheSizeOfTheLoad) {
    mirel::TGA image;
    attach(image, tgaHeader(0, 0, 2, 0, 0, 0, 4, 4, 24) + Bytes(48, 200));
    // Both the size and the format of the load differ from the file: 24-bit pixels of a 4 x 4
    // picture are saved as 6 pixels of 4 bytes behind the 18-byte header.
    image.load(2, 2, 3);
    mirel::MemoryDataSink sink(0, 256);
    mirel::TGA::save(sink, image);
    EXPECT_EQ(sink.position(), 18 + 2 * 3 * 4);

    mirel::TGA notLoaded;
    // Attached, so the file could be read, but save does not load it by itself.
    attach(notLoaded, tgaHeader(0, 0, 2, 0, 0, 0, 1, 1, 24) + Bytes(3));
    EXPECT_EQ(errorOf([&] { mirel::TGA::save(sink, notLoaded); }), "Image not loaded yet");
}
