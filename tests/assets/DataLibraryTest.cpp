// Tests of the data library on built archives and on the game's own data.zip.

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <png.h>

#include "assets/DataLibrary.h"
#include "mirel/core/Error.h"
#include "mirel/image/Image.h"
#include "tests/mirel/archive/ArchiveFixtures.h"
#include "tests/mirel/archive/ZipBuilder.h"

using testarchive::mixedCorpus;
using testarchive::TempDir;
using testarchive::ZipBuilder;

namespace {

const int TextureWidth = 5;
const int TextureHeight = 3;

// A small RGBA picture with a different value in every byte.
std::vector<uint8_t> texturePixels() {
    std::vector<uint8_t> rgba(TextureWidth * TextureHeight * 4);
    // The bytes run 3, 20, 37, 54 and so on, wrapping at 256, so byte 15 is 258 - 256 = 2. Since
    // 17 is odd, none of the 60 bytes repeats, and swapped channels or rows cannot go unnoticed.
    for (size_t i = 0; i < rgba.size(); i++) rgba[i] = uint8_t(i * 17 + 3);
    return rgba;
}

std::vector<uint8_t> texturePng() {
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    image.width = TextureWidth;
    image.height = TextureHeight;
    image.format = PNG_FORMAT_RGBA;
    std::vector<uint8_t> pixels = texturePixels();
    png_alloc_size_t size = 0;
    // With no buffer, libpng only works out the size needed; the second call does the writing. A
    // failure of either gives an empty vector.
    if (!png_image_write_to_memory(&image, nullptr, &size, 0, pixels.data(), 0, nullptr)) return {};
    std::vector<uint8_t> png(size);
    if (!png_image_write_to_memory(&image, png.data(), &size, 0, pixels.data(), 0, nullptr)) return {};
    // The second call sets size to the number of bytes it really wrote, so anything beyond that is
    // cut off.
    png.resize(size);
    return png;
}

// Returns the message as a copy, because the exception is gone after the handler. Exceptions of
// other types pass through and fail the test, and an action that throws nothing gives a text that
// matches none of the expected messages.
std::string messageOf(const std::function<void()>& action) {
    try {
        action();
    } catch (const mirel::BaseError& e) {
        return e.message();
    }
    return "(no error)";
}

// Collects a member that may arrive in pieces. The buffer has one spare byte, so a source that
// runs on can be caught: with size 10 and 12 bytes available, a read may return 11, and the result
// then differs from the expected 10. A source that ends early gives a shorter vector.
std::vector<uint8_t> readExactly(mirel::DataSource& source, int size) {
    std::vector<uint8_t> out(size_t(size) + 1);
    int have = 0;
    while (have < size) {
        int got = source.read(out.data() + have, size + 1 - have);
        if (got <= 0) break;
        have += got;
    }
    out.resize(size_t(have));
    return out;
}

// data.zip in miniature: meshes, a tune and textures, in a temporary folder.
class DataLibraryTest : public ::testing::Test {
protected:
    void SetUp() override {
        ZipBuilder b;
        // The size and seed given to mixedCorpus are repeated in the tests, which rely on getting
        // the same bytes again. Change them in both places.
        b.member({"mesh/car_chassis.ms3d", mixedCorpus(30000, 21)});
        b.member({"soundtrack/PT82.xm", mixedCorpus(70000, 22)});
        b.member({"texture/frosty.png", texturePng()});
        // Two paths with the same hash, holding different pictures.
        b.member({"texture/aa2.png", texturePng()});
        // This is not a picture, so if asking for this path returns an image, it can only have
        // come from the cache.
        b.member({"texture/acp.png", {'n', 'o', 't', ' ', 'a', ' ', 'p', 'n', 'g'}});
        b.member({"texture/broken.png", {'n', 'o', 't', ' ', 'a', ' ', 'p', 'n', 'g'}});
        archive = dir.file("data.zip");
        ASSERT_TRUE(testarchive::writeFile(archive, b.finish()));
    }

    TempDir dir;
    std::string archive;
};

} // namespace

TEST_F(DataLibraryTest, BeforeOpen) {
    DataLibrary library;
    // Both calls must give the message of get, including the one made through getImage.
    EXPECT_EQ(messageOf([&] { library.get("mesh/car_chassis.ms3d"); }),
              "DataLibrary::get - library has not been opened.  Panic.");
    EXPECT_EQ(messageOf([&] { library.getImage("texture/frosty.png", true); }),
              "DataLibrary::get - library has not been opened.  Panic.");
}

TEST_F(DataLibraryTest, OpenFailures) {
    DataLibrary missing;
    std::string path = dir.file("absent.zip");
    // Only the start of the message is compared, up to the colon and space after the path; the
    // reason that follows is left open.
    EXPECT_EQ(messageOf([&] { missing.open(path.c_str()); }).rfind("Error opening " + path + ": ", 0), 0u);

    std::string notZip = dir.file("not.zip");
    ASSERT_TRUE(testarchive::writeFile(notZip, mixedCorpus(100, 1)));
    DataLibrary bad;
    EXPECT_EQ(messageOf([&] { bad.open(notZip.c_str()); }), "ZIP file corrupt");
}

TEST_F(DataLibraryTest, GetMembers) {
    DataLibrary library;
    library.open(archive.c_str());
    struct Member {
        const char* path;
        std::vector<uint8_t> contents;
    };
    const Member members[] = {
        {"soundtrack/PT82.xm", mixedCorpus(70000, 22)},
        {"mesh/car_chassis.ms3d", mixedCorpus(30000, 21)},
        {"soundtrack/PT82.xm", mixedCorpus(70000, 22)},
    };
    for (const Member& m : members) {
        SCOPED_TRACE(m.path);
        int size = -1;
        std::unique_ptr<mirel::DataSource> source(library.get(m.path, &size));
        EXPECT_EQ(size, int(m.contents.size()));
        EXPECT_EQ(readExactly(*source, size), m.contents);
    }
    std::unique_ptr<mirel::DataSource> unsized(library.get("mesh/car_chassis.ms3d"));
    EXPECT_EQ(readExactly(*unsized, 30000), mixedCorpus(30000, 21));

    for (const char* path :
         {"Mesh/car_chassis.ms3d", "mesh/car_chassis.MS3D", "mesh/car_chassis", "/mesh/car_chassis.ms3d", ""}) {
        SCOPED_TRACE(path);
        EXPECT_EQ(messageOf([&] { library.get(path); }), "DataLibrary::get - file not found. Panic.");
    }
}

// A declared size of 2^31 or more would turn negative in an int: the int
// form refuses it, the 64-bit form hands it out whole.
TEST_F(DataLibraryTest, MembersOf2GiBOrMore) {
    for (uint32_t declared : {0x80000000u, 0xFFFFFFFFu}) {
        SCOPED_TRACE(declared);
        ZipBuilder b;
        b.member({"soundtrack/huge.xm", mixedCorpus(1000, 3)});
        std::vector<uint8_t> bytes = b.finish();
        for (int i = 0; i < 4; i++) bytes[22 + i] = uint8_t(declared >> (8 * i)); // local header's size
        std::string path = dir.file("huge.zip");
        ASSERT_TRUE(testarchive::writeFile(path, bytes));

        DataLibrary library;
        library.open(path.c_str());
        int size = 7;
        EXPECT_EQ(messageOf([&] { delete library.get("soundtrack/huge.xm", &size); }),
                  "DataLibrary::get - file too large for its reader. Panic.");
        EXPECT_EQ(size, 7) << "nothing stored";
        int64_t wide = 0;
        std::unique_ptr<mirel::DataSource> source(library.get("soundtrack/huge.xm", &wide));
        EXPECT_EQ(wide, int64_t(declared));
        EXPECT_EQ(readExactly(*source, 1000), mixedCorpus(1000, 3));
    }
}

// A texture damaged where its own reader does not look (the CRC of its
// IEND chunk, which PNG readers skip) decodes to the same picture, and only
// the archive's CRC-32 tells: the load fails instead of using it silently.
TEST_F(DataLibraryTest, DamagedTextureIsRefused) {
    const std::string name = "texture/damaged.png";
    const std::vector<uint8_t> png = texturePng();
    ZipBuilder b;
    testarchive::ZipMember member{name, png};
    member.method = 0; // stored, so the damage lands in the PNG's own bytes
    b.member(member);
    std::vector<uint8_t> bytes = b.finish();
    bytes[30 + name.size() + png.size() - 1] ^= 0x04;
    std::string path = dir.file("damaged.zip");
    ASSERT_TRUE(testarchive::writeFile(path, bytes));

    DataLibrary library;
    library.open(path.c_str());
    EXPECT_EQ(messageOf([&] { library.getImage(name.c_str(), false); }), "Zipped file corrupt: CRC-32 mismatch");
}

TEST_F(DataLibraryTest, ImagesAndTheirCache) {
    DataLibrary library;
    library.open(archive.c_str());
    // Cached images are kept as raw pointers here because the library keeps them; deleting one
    // would leave the cache with a dangling pointer.
    mirel::Image* first = library.getImage("texture/frosty.png", true);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(library.getImage("texture/frosty.png", true), first);
    EXPECT_EQ(library.getImage("texture/frosty.png", false), first); // cached, whatever the flag says

    int width = 0, height = 0;
    first->getInfo(&width, &height, nullptr, nullptr);
    EXPECT_EQ(width, TextureWidth);
    EXPECT_EQ(height, TextureHeight);
    EXPECT_EQ(first->loadedFormat(), 2);
    uint8_t* pixels = nullptr;
    int size = 0;
    first->getData(&pixels, &size, nullptr, nullptr);
    // The size has to be right before the next line copies that many bytes from the pointer.
    ASSERT_EQ(size, TextureWidth * TextureHeight * 4);
    EXPECT_EQ(std::vector<uint8_t>(pixels, pixels + size), texturePixels()); // bytes R, G, B, A

    // Not cached: a fresh image every time, owned by the caller.
    std::unique_ptr<mirel::Image> a(library.getImage("texture/aa2.png", false));
    std::unique_ptr<mirel::Image> b(library.getImage("texture/aa2.png", false));
    EXPECT_NE(a.get(), b.get());

    // The cache goes by hash alone: texture/acp.png (not a PNG at all) has the
    // hash of texture/aa2.png and gets its picture once that is cached.
    ASSERT_EQ(DataLibrary::pathHash("texture/aa2.png"), DataLibrary::pathHash("texture/acp.png"));
    // The order matters: with nothing cached under this hash, asking for acp.png would try to
    // decode its nine bytes of text.
    mirel::Image* cached = library.getImage("texture/aa2.png", true);
    EXPECT_EQ(library.getImage("texture/acp.png", true), cached);

    EXPECT_EQ(messageOf([&] { library.getImage("texture/broken.png", true); }), "PNG signature mismatch");
    EXPECT_EQ(messageOf([&] { library.getImage("texture/none.png", true); }),
              "DataLibrary::get - file not found. Panic.");
}

// Bytes are taken as signed characters: a byte above 0x7F is widened with
// its sign before the XOR.
TEST(DataLibraryHash, SignedBytes) {
    // The hash starts at 5381, and each byte multiplies it by 33 before the XOR, so an empty path
    // returns the start value.
    EXPECT_EQ(DataLibrary::pathHash(""), 5381u);
    EXPECT_EQ(DataLibrary::pathHash("a"), (5381u * 33u) ^ 'a');
    // 5381 * 33 is 0x0002B5A5. The byte 0xE9 widens to 0xFFFFFFE9, and the XOR gives 0xFFFD4A4C;
    // taken as unsigned it would give 0x0002B54C.
    EXPECT_EQ(DataLibrary::pathHash("\xE9"), 0xFFFD4A4Cu);
}

TEST_F(DataLibraryTest, SecondOpenAndClose) {
    std::string other = dir.file("other.zip");
    ZipBuilder b;
    // The same path with only 5 bytes, so the size tells which archive answered.
    b.member({"mesh/car_chassis.ms3d", {'o', 't', 'h', 'e', 'r'}});
    ASSERT_TRUE(testarchive::writeFile(other, b.finish()));

    DataLibrary library;
    library.open(archive.c_str());
    EXPECT_EQ(messageOf([&] { library.open(other.c_str()); }),
              "DataLibrary::open - multiple data files not needed/supported yet.");
    mirel::Image* image = library.getImage("texture/frosty.png", true);
    int size = 0;
    std::unique_ptr<mirel::DataSource> source(library.get("mesh/car_chassis.ms3d", &size));
    EXPECT_EQ(size, 30000); // still the first archive

    // Closing does not bring back the state before open: get now reports a missing file instead of
    // an unopened library, and another open is still refused.
    library.close();
    EXPECT_EQ(messageOf([&] { library.get("mesh/car_chassis.ms3d"); }), "DataLibrary::get - file not found. Panic.");
    EXPECT_EQ(messageOf([&] { library.open(other.c_str()); }),
              "DataLibrary::open - multiple data files not needed/supported yet.");
    // A member handed out before close still reads, and cached images stay.
    EXPECT_EQ(readExactly(*source, size), mixedCorpus(30000, 21));
    EXPECT_EQ(library.getImage("texture/frosty.png", true), image);
}

// The game's own data.zip, as the build writes it: every member reads back as
// unzip gives it, and every texture decodes to the pixels libpng gives.
TEST(DataLibraryGameArchive, EveryMemberAndTexture) {
    const std::string archive = std::string(FRIMBLE_BUILD_DIR) + "/data.zip";
    if (testarchive::readFile(archive).empty()) GTEST_SKIP() << "no " << archive << " in this build";

    bool ok = false;
    // The option -Z1 prints bare names, one per line. The single quotes protect the path from the
    // shell, so neither it nor a member name may contain a single quote.
    std::vector<uint8_t> listing = testarchive::commandOutput("unzip -Z1 '" + archive + "'", &ok);
    ASSERT_TRUE(ok);
    std::vector<std::string> names;
    std::string line;
    for (uint8_t c : listing) {
        if (c == '\n') {
            names.push_back(line);
            line.clear();
        } else {
            line += char(c);
        }
    }
    // An empty or shortened listing would let the loop below pass after checking little or
    // nothing, so a minimum is required first.
    ASSERT_GE(names.size(), 16u);

    DataLibrary library;
    library.open(archive.c_str());
    int textures = 0;
    for (const std::string& name : names) {
        SCOPED_TRACE(name);
        std::vector<uint8_t> expected = testarchive::commandOutput("unzip -p '" + archive + "' '" + name + "'", &ok);
        ASSERT_TRUE(ok);
        int size = -1;
        std::unique_ptr<mirel::DataSource> member(library.get(name.c_str(), &size));
        ASSERT_EQ(size, int(expected.size()));
        EXPECT_EQ(readExactly(*member, size), expected);
        member.reset();

        // The length test must come first: for a shorter name, size() - 4 would wrap around and
        // compare would throw.
        if (name.size() < 4 || name.compare(name.size() - 4, 4, ".png") != 0) continue;
        png_image reference{};
        reference.version = PNG_IMAGE_VERSION;
        ASSERT_TRUE(png_image_begin_read_from_memory(&reference, expected.data(), expected.size()));
        // Reading the header fills in the file's own format. Setting RGBA afterwards makes libpng
        // convert, and it must precede PNG_IMAGE_SIZE, which depends on the format.
        reference.format = PNG_FORMAT_RGBA;
        std::vector<uint8_t> rgba(PNG_IMAGE_SIZE(reference));
        ASSERT_TRUE(png_image_finish_read(&reference, nullptr, rgba.data(), 0, nullptr));

        // Asking without the cache gives a fresh decode for each name. Through the cache, two
        // names with the same hash would share one picture and the comparison would fail for the
        // second.
        std::unique_ptr<mirel::Image> image(library.getImage(name.c_str(), false));
        int width = 0, height = 0;
        image->getInfo(&width, &height, nullptr, nullptr);
        EXPECT_EQ(width, int(reference.width));
        EXPECT_EQ(height, int(reference.height));
        uint8_t* pixels = nullptr;
        int pixelSize = 0;
        image->getData(&pixels, &pixelSize, nullptr, nullptr);
        // The comparison below reads rgba.size() bytes from the raw pointer, so differing sizes
        // have to stop the test here.
        ASSERT_EQ(pixelSize, int(rgba.size()));
        EXPECT_TRUE(std::equal(rgba.begin(), rgba.end(), pixels));
        textures++;
    }
    // Guards against a build whose archive has lost its textures, where the picture checks would
    // be skipped silently.
    EXPECT_GE(textures, 7);
}
