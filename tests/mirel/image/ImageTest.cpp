// Tests of the image base: sources, out parameters, resizing, reloads and size limits.

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <memory>
#include <string>

#include "ImageFixtures.h"
#include "mirel/core/DataSource.h"
#include "mirel/core/Error.h"
#include "mirel/core/MemoryDataSource.h"
#include "mirel/image/GIF.h"
#include "mirel/image/Image.h"
#include "mirel/image/PCX.h"
#include "mirel/image/PNG.h"
#include "mirel/image/TGA.h"

using namespace fixtures;

namespace {

// An uncompressed true-colour TGA, bottom-left origin; pixel (x, y) of the
// picture (y from the top) is B = x, G = y, R = 7.
Bytes trueColourTga(int width, int height) {
    // The 18-byte header starts as zeros, so only the fields that differ from 0 are set. Byte 17,
    // the descriptor, stays 0 for the bottom-left origin.
    Bytes file(18, 0);
    file[2] = 2;
    // Sizes are little-endian 16-bit values: 4097 is stored as 0x01, 0x10.
    file[12] = static_cast<uint8_t>(width), file[13] = static_cast<uint8_t>(width >> 8);
    file[14] = static_cast<uint8_t>(height), file[15] = static_cast<uint8_t>(height >> 8);
    file[16] = 24;
    // With a bottom-left origin the lowest row comes first in the file, so the loop counts y down.
    for (int y = height - 1; y >= 0; y--) {
        for (int x = 0; x < width; x++) {
            // Coordinates are cut to a byte, so the colours repeat every 256 pixels in larger
            // pictures.
            file.push_back(static_cast<uint8_t>(x));
            file.push_back(static_cast<uint8_t>(y));
            file.push_back(7);
        }
    }
    return file;
}

// A colour-mapped TGA with a 3-entry map; indices 0, 1, 2, 0 in one row.
Bytes mappedTga() {
    // Byte 1 announces a colour map and byte 2 is type 1, uncompressed mapped. The map has 3
    // entries of 24 bits, and the picture is 4 x 1 with 8-bit indices.
    Bytes file = {0, 1, 1, 0, 0, 3, 0, 24, 0, 0, 0, 0, 4, 0, 1, 0, 8, 0};
    // Entries are stored blue, green, red: 1, 2, 3 is red 3, green 2, blue 1.
    Bytes map = {1, 2, 3, 4, 5, 6, 7, 8, 9};
    file.insert(file.end(), map.begin(), map.end());
    Bytes indices = {0, 1, 2, 0};
    file.insert(file.end(), indices.begin(), indices.end());
    return file;
}

// A source that reads from memory and cannot seek.
class ForwardOnlySource : public mirel::DataSource {
public:
    // Takes the bytes over, so the source can outlive the vector it was made from.
    explicit ForwardOnlySource(Bytes bytes) : m_bytes(std::move(bytes)) {}
    // The conditional has type int, so a data byte of 0xFF comes out as 255 and stays distinct
    // from the -1 at the end.
    int read() override { return m_at < m_bytes.size() ? m_bytes[m_at++] : -1; }

private:
    Bytes m_bytes;
    size_t m_at = 0;
};

} // namespace

TEST(ImageTest, NeedsASourceAtItsStart) {
    mirel::TGA image;
    EXPECT_EQ(errorOf([&] { image.getInfo(nullptr, nullptr, nullptr, nullptr); }), "No image opened yet");
    EXPECT_EQ(errorOf([&] { image.load(2); }), "No image opened yet");

    mirel::TGA moved;
    Bytes file = trueColourTga(2, 2);
    // Passing false leaves the memory with file, which is declared before this source's reader is
    // used and lives to the end of the test.
    auto* source = new mirel::MemoryDataSource(file.data(), static_cast<int>(file.size()), false);
    moved.open(source);
    // One byte read behind the image's back moves the source away from the position it had at
    // open, and getInfo has to notice that.
    source->read();
    EXPECT_EQ(errorOf([&] { moved.getInfo(nullptr, nullptr, nullptr, nullptr); }), "Invalid image file");

    // After a close, a header read earlier does not make load work.
    mirel::TGA closed;
    attach(closed, file);
    closed.getInfo(nullptr, nullptr, nullptr, nullptr);
    closed.close();
    EXPECT_EQ(errorOf([&] { closed.load(2); }), "No image opened yet");
}

TEST(ImageTest, StartsWhereTheSourceWasWhenOpened) {
    Bytes file = {0xAA, 0xBB};
    Bytes tga = trueColourTga(2, 1);
    file.insert(file.end(), tga.begin(), tga.end());
    auto* source = new mirel::MemoryDataSource(file.data(), static_cast<int>(file.size()), false);
    // The seek comes before open, so offset 2 is the start the image must use. Read from offset 0,
    // the two leading bytes would shift the whole header.
    source->seek(2);
    mirel::TGA image;
    image.open(source);
    image.load(6);
    // Format 6 puts red first. The file's blue, green, red triples 0, 0, 7 and 1, 0, 7 therefore
    // come out as 7, 0, 0 and 7, 0, 1.
    EXPECT_EQ(pixelsOf(image), (Bytes{7, 0, 0, 7, 0, 1}));
}

TEST(ImageTest, InfoAndDataOutParametersAreOptional) {
    mirel::TGA image;
    attach(image, trueColourTga(3, 2));
    int width = 0, height = 0, bits = 0, format = 0;
    image.getInfo(&width, nullptr, nullptr, nullptr);
    image.getInfo(nullptr, &height, &bits, &format);
    EXPECT_EQ(width, 3);
    EXPECT_EQ(height, 2);
    EXPECT_EQ(bits, 24);
    EXPECT_EQ(format, 5);
    // A non-null start value shows that getData really writes null, instead of leaving the
    // variable alone.
    uint8_t* pixels = reinterpret_cast<uint8_t*>(1);
    image.getData(&pixels, nullptr, nullptr, nullptr);
    EXPECT_EQ(pixels, nullptr) << "getData decodes nothing";
    image.load(1);
    int size = 0;
    image.getData(nullptr, &size, nullptr, nullptr);
    EXPECT_EQ(size, 3 * 2 * 4);
}

TEST(ImageTest, IndexedOutputOnlyFromPalettePictures) {
    mirel::TGA rgb;
    attach(rgb, trueColourTga(2, 2));
    // A true-colour picture has no indices to hand out, so the load must throw and leave no
    // pixels.
    EXPECT_EQ(errorOf([&] { rgb.load(19); }), "Invalid output format:  can't convert to indexed format");
    EXPECT_TRUE(pixelsOf(rgb).empty());

    mirel::TGA mapped;
    attach(mapped, mappedTga());
    mapped.load(19);
    EXPECT_EQ(pixelsOf(mapped), (Bytes{0, 1, 2, 0}));
    std::vector<uint32_t> palette = paletteOf(mapped);
    // The reader gives a full table of 256 entries though the map holds 3. The rest are zero, as
    // the check on entry 3 shows.
    ASSERT_EQ(palette.size(), 256u); // 4 bytes per entry
    // Map entry 1, 2, 3 is blue, green, red; with full alpha on top it makes the word 0xFF030201.
    EXPECT_EQ(palette[0], 0xFF030201u);
    EXPECT_EQ(palette[2], 0xFF090807u);
    EXPECT_EQ(palette[3], 0u);
    // The same picture through its palette.
    EXPECT_EQ(decode(mapped, mappedTga(), 6), (Bytes{3, 2, 1, 6, 5, 4, 9, 8, 7, 3, 2, 1}));
}

TEST(ImageTest, LoadResizes) {
    mirel::TGA image;
    Bytes pixels = decode(image, trueColourTga(128, 128), 2, 64, 32);
    // 64 x 32 pixels at 4 bytes each are 8192 bytes, so the size follows the request and not the
    // file.
    EXPECT_EQ(pixels.size(), 8192u);
    EXPECT_EQ(image.loadedWidth(), 64);
    EXPECT_EQ(image.loadedHeight(), 32);
    int width = 0;
    image.getInfo(&width, nullptr, nullptr, nullptr);
    EXPECT_EQ(width, 128) << "getInfo keeps telling the picture's own size";
}

// A second load decodes the picture again, for another format or size.
TEST(ImageTest, SecondLoadRewindsASeekableSource) {
    mirel::TGA image;
    attach(image, trueColourTga(4, 3));
    image.load(6);
    Bytes first = pixelsOf(image);
    // Changes both format and size between two equal loads: 2 x 2 pixels at 4 bytes are 16. The
    // third load must then match the first byte for byte, so nothing of the resize may linger.
    image.load(1, 2, 2);
    EXPECT_EQ(pixelsOf(image).size(), 16u);
    image.load(6);
    EXPECT_EQ(pixelsOf(image), first);

    mirel::PNG png;
    PngSpec spec;
    spec.colourType = 3;
    spec.paletteSize = 40;
    Bytes file = writePng(spec);
    Bytes once = decode(png, file, 2);
    png.load(2);
    EXPECT_EQ(pixelsOf(png), once);
    // The second load must replace the palette: appending to it would give 80 entries. PNG also
    // keeps the file's own count, where the mapped TGA above gives 256.
    EXPECT_EQ(paletteOf(png).size(), 40u);
}

TEST(ImageTest, SecondLoadOnAForwardOnlySourceIsRefused) {
    mirel::TGA image;
    image.open(new ForwardOnlySource(trueColourTga(2, 2)));
    image.load(6);
    EXPECT_EQ(pixelsOf(image).size(), 12u);
    // The first load consumed the source and it cannot go back, so a repeat must fail. The 12
    // bytes decoded before must be gone too, not offered as the result of the failed load.
    EXPECT_EQ(errorOf([&] { image.load(6); }), "Invalid image file");
    EXPECT_TRUE(pixelsOf(image).empty());
}

TEST(ImageTest, FailedLoadLeavesNoPixels) {
    Bytes truncated = trueColourTga(4, 4);
    // Takes off the last pixel: 45 of the 48 picture bytes remain, while the header still promises
    // 4 x 4.
    truncated.resize(truncated.size() - 3);
    mirel::TGA image;
    attach(image, trueColourTga(4, 4));
    image.load(2);
    // Without pixels from the first load, the emptiness check at the end would prove nothing.
    ASSERT_FALSE(pixelsOf(image).empty());
    // Another source: the header read before still stands, and the picture
    // data of the new source come up short.
    attach(image, truncated);
    // Only the fact of an error matters here, so its text is left open.
    EXPECT_NE(errorOf([&] { image.load(2); }), "no error");
    EXPECT_TRUE(pixelsOf(image).empty());
    EXPECT_EQ(image.loadedFormat(), 0);
}

TEST(ImageTest, SharedSourceStaysWithItsOtherOwners) {
    Bytes file = trueColourTga(2, 2);
    mirel::CountedRef<mirel::DataSource> source(
        new mirel::MemoryDataSource(file.data(), static_cast<int>(file.size()), false));
    {
        mirel::TGA image;
        image.open(source);
        // One reference is held by the test and one by the image. The inner scope ends the image's
        // life, after which the count must be back at 1 with the source still usable by its other
        // owner.
        EXPECT_EQ(source.useCount(), 2);
        image.load(6);
    }
    EXPECT_EQ(source.useCount(), 1);
}

TEST(ImageTest, PicturesTooLargeForMemoryAreRefused) {
    // 65535 x 65535 at 32 bits is 16 GiB, more than any int size holds.
    Bytes file(18, 0);
    file[2] = 2;
    // Sets width and height to 0xFFFF each. No picture data follow the header, so the refusal has
    // to come from the sizes alone.
    file[12] = file[13] = file[14] = file[15] = 0xFF;
    file[16] = 32;
    mirel::TGA image;
    attach(image, file);
    image.setPixelLimit(INT64_MAX); // the int bound behind the pixel limit
    EXPECT_EQ(errorOf([&] { image.load(2); }), "Out of memory reading image");
}

// A small file may claim a picture of gigabytes: the limit refuses it from
// the header, before the decode buffer is allocated and filled.
TEST(ImageTest, PicturesAboveThePixelLimitAreRefused) {
    const char* const tooLarge = "Image too large: more pixels than the limit allows";
    // One filter byte and 20000 RGB pixels, a single row of the 20000 the header claims.
    Bytes rgbRow(1 + 3 * 20000, 0);
    struct Case {
        const char* name;
        std::unique_ptr<mirel::Image> image;
        Bytes file;
        int64_t limit; // 0: the default
        const char* message;
    };
    // The limit is inclusive: 4096 x 4096 and 100 x 100 under 10000 load, while one column more,
    // 4097 x 4096, or a limit of 9999 is refused.
    Case cases[] = {
        {"PNG of 20000 x 20000, 1.2 GB of pixels", std::make_unique<mirel::PNG>(),
         PngBuilder().ihdr(20000, 20000, 8, 2).idat(zlibCompress(rgbRow)).iend().bytes(), 0, tooLarge},
        {"TGA one pixel over 4096 x 4096", std::make_unique<mirel::TGA>(), trueColourTga(4097, 4096), 0, tooLarge},
        {"TGA of exactly 4096 x 4096", std::make_unique<mirel::TGA>(), trueColourTga(4096, 4096), 0, "loaded"},
        {"TGA 100 x 100 under a limit of 10000", std::make_unique<mirel::TGA>(), trueColourTga(100, 100), 10000,
         "loaded"},
        {"TGA 100 x 100 under a limit of 9999", std::make_unique<mirel::TGA>(), trueColourTga(100, 100), 9999,
         tooLarge},
    };
    for (Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.image->pixelLimit(), mirel::Image::DefaultPixelLimit);
        // Has to come before load, which applies the limit. A 0 in the table keeps the default
        // just checked.
        if (c.limit) c.image->setPixelLimit(c.limit);
        attach(*c.image, c.file);
        std::string error = errorOf([&] { c.image->load(2); });
        // Gives success the word used in the table, so one comparison serves both outcomes.
        if (error == "no error") error = "loaded";
        EXPECT_EQ(error, c.message);
        if (error == tooLarge) {
            EXPECT_TRUE(pixelsOf(*c.image).empty());
        }
    }
}

TEST(OpenImageTest, PicksTheReaderByExtension) {
    std::string dir = fixtureDir();
    // Case does not matter and the last dot counts. A longer extension that begins with a known
    // one is accepted, as pngs shows, but the shorter pn is not.
    struct Case {
        const char* name;
        const char* kind; // null: no reader
    } cases[] = {
        {"picture.png", "PNG"},   {"picture.PCX", "PCX"},  {"picture.Gif", "GIF"},
        {"picture.TGA", "TGA"},   {"picture.pngs", "PNG"}, {"dotted.name.tga", "TGA"},
        {"picture.bmp", nullptr}, {"picture.pn", nullptr}, {"noextension", nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string path = dir + "/" + c.name;
        // Every file holds the same TGA bytes, so the kind found below can only come from the
        // name.
        writeFile(path, trueColourTga(1, 1));
        // Both ways of opening must pick the same reader.
        for (bool mapped : {false, true}) {
            std::unique_ptr<mirel::Image> image(mirel::openImage(path.c_str(), mapped));
            if (!c.kind) {
                EXPECT_EQ(image, nullptr);
                continue;
            }
            ASSERT_NE(image, nullptr);
            // The first cast that succeeds names the class; an image of none of the four kinds
            // gives "?" and fails the comparison.
            std::string kind = dynamic_cast<mirel::PNG*>(image.get())   ? "PNG"
                               : dynamic_cast<mirel::PCX*>(image.get()) ? "PCX"
                               : dynamic_cast<mirel::GIF*>(image.get()) ? "GIF"
                               : dynamic_cast<mirel::TGA*>(image.get()) ? "TGA"
                                                                        : "?";
            EXPECT_EQ(kind, c.kind);
        }
    }
    // Reuses the file the loop wrote and decodes it, so the mapped way is tested for content as
    // well. The single pixel is blue 0, green 0, red 7.
    std::unique_ptr<mirel::Image> tga(mirel::openImage((dir + "/picture.TGA").c_str(), true));
    tga->load(6);
    EXPECT_EQ(pixelsOf(*tga), (Bytes{7, 0, 0}));

    std::string missing = dir + "/missing.png";
    // The open is expected to throw; the delete frees the image if it does not.
    std::string message = errorOf([&] { delete mirel::openImage(missing.c_str(), false); });
    // rfind with position 0 matches only at the start, so this checks the prefix and leaves the
    // rest of the message open.
    EXPECT_EQ(message.rfind("Error opening " + missing, 0), 0u) << message;
}
