// Tests of texture sizes, mipmap chains, stored formats and uploads on a real device.

#include <gtest/gtest.h>

#include <GL/gl.h>
#include <GL/glext.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "mirel/core/Error.h"
#include "mirel/image/PixelConverter.h"
#include "tesk/gl/GLDevice.h"
#include "tesk/gl/GLTexture.h"
#include "tests/tesk/support/DeviceFixture.h"

namespace {

// The real device with its size limit open to the test.
class LimitedDevice : public GLTesk::GLDevice {
public:
    // Affects textures created afterwards; the tests set it back right after make().
    void set_max_texture_size(int size) { m_maxTextureSize = size; }
};

// All tests here share one device, opened once for the suite. Its size limit is the state that
// tests change, so SetUp puts the real one back before each of them.
class TextureTest : public tesk_test::DeviceTest {
protected:
    static void SetUpTestSuite() {
        open_device({"texture test", 64, 64, 0}, std::make_unique<LimitedDevice>());
        // The real limit is read before any test can alter it. It stays 0 when no device could be
        // opened.
        if (has_device()) real_max = device().max_texture_size();
    }
    void SetUp() override {
        DeviceTest::SetUp();
        // A fatal failure in the base SetUp returns only from that function, so it has to be
        // checked before device() is used.
        if (HasFatalFailure()) return;
        limited().set_max_texture_size(real_max);
    }

    // The cast holds because SetUpTestSuite opened the device with a LimitedDevice.
    static LimitedDevice& limited() { return static_cast<LimitedDevice&>(device()); }

    // The caller owns the texture. alpha is the alpha mode: in StoredFormats, mode 2 turns format
    // code 2 into storage without alpha.
    std::unique_ptr<GLTesk::GLTexture> make(int w, int h, int format, int alpha) {
        return std::unique_ptr<GLTesk::GLTexture>(
            static_cast<GLTesk::GLTexture*>(device().create_texture(w, h, format, alpha)));
    }

    // Size of one stored level, (0, 0) when the level is not defined.
    static std::pair<int, int> level_size(const GLTesk::GLTexture& t, int level) {
        // This helper and the two like it leave texture 0 bound, so a test that checks the binding
        // must query it before calling them.
        glBindTexture(GL_TEXTURE_2D, t.name());
        GLint w = 0, h = 0;
        glGetTexLevelParameteriv(GL_TEXTURE_2D, level, GL_TEXTURE_WIDTH, &w);
        glGetTexLevelParameteriv(GL_TEXTURE_2D, level, GL_TEXTURE_HEIGHT, &h);
        glBindTexture(GL_TEXTURE_2D, 0);
        return {w, h};
    }
    // bytes_per_pixel must match format, since it alone sizes the buffer that OpenGL fills. A
    // level that is not defined gives an empty vector.
    static std::vector<uint8_t> read_level(const GLTesk::GLTexture& t, int level, GLenum format, int bytes_per_pixel) {
        auto size = level_size(t, level);
        std::vector<uint8_t> out(static_cast<size_t>(size.first * size.second * bytes_per_pixel));
        glBindTexture(GL_TEXTURE_2D, t.name());
        // The default alignment of 4 pads rows. A 2 x 2 one-byte level would then put its second
        // row at offset 4, past the end of a 4-byte buffer.
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        glGetTexImage(GL_TEXTURE_2D, level, format, GL_UNSIGNED_BYTE, out.data());
        glBindTexture(GL_TEXTURE_2D, 0);
        return out;
    }
    // Asks OpenGL what level 0 really holds, unlike the texture's own internal_format(), which
    // reports what it means to request.
    static GLint internal_format(const GLTesk::GLTexture& t) {
        glBindTexture(GL_TEXTURE_2D, t.name());
        GLint f = 0;
        glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_INTERNAL_FORMAT, &f);
        glBindTexture(GL_TEXTURE_2D, 0);
        return f;
    }

    // A fixed seed gives the same bytes on every run, and different seeds give different pictures.
    // Neighbouring pixels are unrelated, so a wrong source or offset shows up in comparisons.
    static std::vector<uint8_t> noise(int pixels, int bytes_per_pixel, unsigned seed = 7) {
        std::mt19937 random(seed);
        std::vector<uint8_t> out(static_cast<size_t>(pixels * bytes_per_pixel));
        for (auto& b : out) b = static_cast<uint8_t>(random());
        return out;
    }
    // Builds the expected pixels with the converter itself, always as format code 2 with four
    // bytes a pixel. Comparisons with it therefore check which image and sizes the upload used,
    // not the quality of the filter.
    static std::vector<uint8_t> resample(const uint8_t* pixels, int format, int w, int h, int to_w, int to_h) {
        mirel::PixelConverter converter;
        converter.setSourceFormat(format);
        converter.setDestinationFormat(2);
        uint8_t* block = nullptr;
        // convert() gets a null pointer and leaves a new array in it, which is copied and then
        // released here.
        converter.convert(&block, to_w, to_h, pixels, w, h);
        std::vector<uint8_t> out(block, block + to_w * to_h * 4);
        delete[] block;
        return out;
    }

    inline static int real_max = 0;
};

} // namespace

TEST_F(TextureTest, SizesAndMipmapChains) {
    struct Case {
        const char* name;
        // max is the size limit while the texture is created, with 0 for the real one. first and
        // last are the level range given to upload().
        int w, h, max, first, last;
        // The texture size expected after rounding up to powers of two and clamping to the limit.
        int tw, th;
        int defined_first, defined_last; // the levels that must exist afterwards
    };
    // For example, 100 x 60 becomes 128 x 64. Its chain ends at level 6, where 64 >> 6 is 1
    // although 128 >> 6 is still 2. With a limit of 64 both sides become 64, and the last level is
    // again 6.
    const Case cases[] = {
        {"100 x 60 grows to powers of two", 100, 60, 0, 0, 16, 128, 64, 0, 6},
        {"square power of two, all levels", 256, 256, 0, 0, 16, 256, 256, 0, 8},
        {"chain stops when one side is 1", 256, 128, 0, 0, 16, 256, 128, 0, 7},
        {"a range of one level", 256, 256, 0, 3, 3, 256, 256, 3, 3},
        {"range ends before the chain does", 64, 64, 0, 0, 2, 64, 64, 0, 2},
        {"a first level above the last still uploads it", 64, 64, 0, 5, 2, 64, 64, 5, 5},
        {"clamped to the device's maximum", 100, 60, 64, 0, 16, 64, 64, 0, 6},
        {"one pixel", 1, 1, 0, 0, 16, 1, 1, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.max) limited().set_max_texture_size(c.max);
        auto t = make(c.w, c.h, 2, 0);
        // The limit is restored before the upload, so the clamped size has to come from creation
        // alone.
        limited().set_max_texture_size(real_max);
        EXPECT_EQ(t->texture_width(), c.tw);
        EXPECT_EQ(t->texture_height(), c.th);
        // The buffer has the size of the source image, not of the texture; upload() does the
        // resizing.
        std::vector<uint8_t> pixels = noise(c.w * c.h, 4);
        EXPECT_EQ(t->upload(pixels.data(), c.first, c.last), Tesk::Ok);
        // The longest chain in the table ends at level 8, so going up to 10 also checks that
        // nothing is defined beyond it.
        for (int level = 0; level <= 10; level++) {
            SCOPED_TRACE(level);
            auto size = level_size(*t, level);
            if (level < c.defined_first || level > c.defined_last) {
                EXPECT_EQ(size, std::make_pair(0, 0));
                continue;
            }
            int w = c.tw >> level, h = c.th >> level;
            EXPECT_EQ(size, std::make_pair(w ? w : 1, h ? h : 1));
        }
    }
}

TEST_F(TextureTest, EveryLevelIsResampledFromTheFullSizeImage) {
    const int w = 100, h = 60;
    std::vector<uint8_t> pixels = noise(w * h, 4);
    auto t = make(w, h, 2, 0);
    ASSERT_EQ(t->upload(pixels.data(), 0, 16), Tesk::Ok);
    // The 100 x 60 image is first brought to 128 x 64, and the smaller levels are expected to come
    // from that result, not from the original pixels.
    std::vector<uint8_t> base = resample(pixels.data(), 2, w, h, 128, 64);
    // Comparing inside EXPECT_TRUE keeps a failure from printing thousands of bytes.
    EXPECT_TRUE(read_level(*t, 0, GL_RGBA, 4) == base);
    for (int level = 1; level <= 6; level++) {
        SCOPED_TRACE(level);
        int lw = 128 >> level, lh = 64 >> level;
        lh = lh ? lh : 1;
        std::vector<uint8_t> stored = read_level(*t, level, GL_RGBA, 4);
        EXPECT_TRUE(stored == resample(base.data(), 2, 128, 64, lw, lh));
        // Level 1 is left out because the level above it is the base itself, so both ways give the
        // same pixels.
        if (level >= 2) {
            // Resampling the level above instead gives other pixels on noise.
            std::vector<uint8_t> above = read_level(*t, level - 1, GL_RGBA, 4);
            // The level above is twice as large: for level 6, which is 2 x 1, it is 4 x 2.
            EXPECT_FALSE(stored == resample(above.data(), 2, lw * 2, lh * 2 > 1 ? lh * 2 : 1, lw, lh));
        }
    }
    // A power-of-two image goes up as it is.
    std::vector<uint8_t> square = noise(16 * 16, 4, 99);
    auto s = make(16, 16, 2, 0);
    ASSERT_EQ(s->upload(square.data(), 0, 0), Tesk::Ok);
    EXPECT_TRUE(read_level(*s, 0, GL_RGBA, 4) == square);
}

TEST_F(TextureTest, StoredFormats) {
    // One 2 x 2 picture in several layouts; rows of 2 bytes for the one-byte
    // formats, so row packing shows too.
    struct Case {
        const char* name;
        // format is the layout of the source pixels, and alpha is the alpha mode passed on to
        // make().
        int format, alpha;
        std::vector<uint8_t> pixels;
        // The layout handed to OpenGL. It differs from format when the upload has to convert
        // first, as with code 3, which becomes code 2.
        int effective;
        GLenum pixel_format;
        GLint internal;
        // The layout for reading back. It can differ from the upload layout: B, G, R, A data is
        // read as GL_RGBA to show the swapped channels, and intensity is read through GL_RED.
        GLenum read_as;
        int read_bytes;
        // Expected bytes in the read_as layout. Where alpha was dropped, OpenGL returns 255 for
        // it.
        std::vector<uint8_t> read;
    };
    // clang-format off
    const Case cases[] = {
        {"code 2 with alpha", 2, 0, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16}, 2, GL_RGBA, GL_RGBA8,
         GL_RGBA, 4, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16}},
        {"code 2, alpha mode 2 drops alpha", 2, 2, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16}, 2,
         GL_RGBA, GL_RGB8, GL_RGBA, 4, {1, 2, 3, 255, 5, 6, 7, 255, 9, 10, 11, 255, 13, 14, 15, 255}},
        {"code 1 is B, G, R, A", 1, 1, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16}, 1, GL_BGRA, GL_RGBA8,
         GL_RGBA, 4, {3, 2, 1, 4, 7, 6, 5, 8, 11, 10, 9, 12, 15, 14, 13, 16}},
        {"code 3 is stored as code 2", 3, 0, {4, 3, 2, 1, 8, 7, 6, 5, 12, 11, 10, 9, 16, 15, 14, 13}, 2, GL_RGBA,
         GL_RGBA8, GL_RGBA, 4, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16}},
        {"code 6 is R, G, B", 6, 0, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}, 6, GL_RGB, GL_RGB8, GL_RGB, 3,
         {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}},
        {"code 5 is B, G, R", 5, 0, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}, 5, GL_BGR, GL_RGB8, GL_RGB, 3,
         {3, 2, 1, 6, 5, 4, 9, 8, 7, 12, 11, 10}},
        {"code 15 luminance", 15, 0, {10, 20, 30, 40}, 15, GL_LUMINANCE, GL_LUMINANCE8, GL_LUMINANCE, 1,
         {10, 20, 30, 40}},
        {"code 16 alpha", 16, 0, {10, 20, 30, 40}, 16, GL_ALPHA, GL_ALPHA8, GL_ALPHA, 1, {10, 20, 30, 40}},
        {"code 12 luminance and alpha", 12, 0, {10, 1, 20, 2, 30, 3, 40, 4}, 12, GL_LUMINANCE_ALPHA,
         GL_LUMINANCE8_ALPHA8, GL_LUMINANCE_ALPHA, 2, {10, 1, 20, 2, 30, 3, 40, 4}},
        {"code 17 intensity", 17, 0, {10, 20, 30, 40}, 17, GL_LUMINANCE, GL_INTENSITY8, GL_RED, 1, {10, 20, 30, 40}},
    };
    // clang-format on
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto t = make(2, 2, c.format, c.alpha);
        EXPECT_EQ(t->effective_format(), c.effective);
        EXPECT_EQ(t->pixel_format(), c.pixel_format);
        EXPECT_EQ(t->internal_format(), static_cast<unsigned>(c.internal));
        // Rows must be taken as tightly packed. With an unpack alignment of 4, the second row of a
        // one-byte format would be read from offset 4 instead of 2.
        ASSERT_EQ(t->upload(c.pixels.data(), 0, 0), Tesk::Ok);
        // The value above is what the texture asks for; this one is what the driver stored.
        EXPECT_EQ(internal_format(*t), c.internal);
        EXPECT_EQ(read_level(*t, 0, c.read_as, c.read_bytes), c.read);
    }
}

TEST_F(TextureTest, AFormatTheConverterCannotReadThrows) {
    // R5G6B5 is not taken directly and cannot be read for conversion to code 2.
    auto t = make(2, 2, 10, 2);
    // Format code 10 is accepted at creation and mapped to code 2, so the failure can only appear
    // once upload() has to convert.
    EXPECT_EQ(t->effective_format(), 2);
    const uint8_t pixels[8] = {0x00, 0xf8, 0xe0, 0x07, 0x1f, 0x00, 0xff, 0xff};
    // Written out instead of using EXPECT_THROW, so that the message can be checked too.
    try {
        t->upload(pixels, 0, 0);
        ADD_FAILURE() << "no error";
    } catch (const mirel::BaseError& error) {
        EXPECT_STREQ(error.message(), "Can't read conversion source format");
    }
    // The exception must come before anything reaches OpenGL, so level 0 stays undefined.
    EXPECT_EQ(level_size(*t, 0), std::make_pair(0, 0));
}

TEST_F(TextureTest, AnOpenGLErrorOnLevelZeroEndsTheUpload) {
    // A device that claims twice the real limit lets the texture ask OpenGL
    // for a size it refuses; the smaller levels would fit, but must not follow.
    limited().set_max_texture_size(real_max * 2);
    auto t = make(real_max * 2, 2, 2, 0);
    limited().set_max_texture_size(real_max);
    // The rest means nothing unless the texture really took the oversized width, hence an
    // assertion that ends the test.
    ASSERT_EQ(t->texture_width(), real_max * 2);
    // Two rows of real_max * 2 pixels with four bytes each. The cast comes first so that the
    // product is computed in size_t and not in int.
    std::vector<uint8_t> pixels(static_cast<size_t>(real_max) * 2 * 2 * 4, 0x80);
    EXPECT_EQ(t->upload(pixels.data(), 0, 16), Tesk::OutOfRange); // GL_INVALID_VALUE
    // Level 1 would be real_max x 1, which OpenGL accepts, so finding it undefined shows that the
    // upload stopped at the first error.
    for (int level = 0; level < 3; level++) EXPECT_EQ(level_size(*t, level), std::make_pair(0, 0)) << level;
    // glGetError clears the flag it returns, so a clear flag here means upload() had already
    // fetched the error.
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR)) << "the error was taken by the upload";
}

TEST_F(TextureTest, UploadsLeaveTheBoundTextureAlone) {
    // Never given any data, so a defined level 0 on it would reveal an upload that went to the
    // bound texture instead of its own.
    auto other = make(4, 4, 2, 0);
    auto t = make(4, 4, 2, 0);
    std::vector<uint8_t> pixels = noise(16, 4);
    glBindTexture(GL_TEXTURE_2D, other->name());

    struct Call {
        const char* name;
        // A plain function pointer is enough, because the lambdas below capture nothing.
        Tesk::Status (*run)(GLTesk::GLTexture&, const uint8_t*);
    };
    // One entry for each way into the upload code. The 4 x 4 texture has levels 0 to 2, so the
    // last call asks for level 5, which must succeed without storing anything.
    const Call calls[] = {
        {"range", [](GLTesk::GLTexture& x, const uint8_t* p) { return x.upload(p, 0, 16); }},
        {"one level", [](GLTesk::GLTexture& x, const uint8_t* p) { return x.upload(p, 4, 4, 1); }},
        {"area", [](GLTesk::GLTexture& x, const uint8_t* p) { return x.upload(p, 1, 1, 2, 2, 0); }},
        {"beyond the last level",
         [](GLTesk::GLTexture& x, const uint8_t* p) { return x.upload_data(p, 0, 0, 1, 1, 5); }},
    };
    for (const Call& c : calls) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.run(*t, pixels.data()), Tesk::Ok);
        GLint bound = 0;
        // Queried inside the loop, before level_size() below resets the binding to 0.
        glGetIntegerv(GL_TEXTURE_BINDING_2D, &bound);
        EXPECT_EQ(static_cast<GLuint>(bound), other->name());
    }
    EXPECT_EQ(level_size(*other, 0), std::make_pair(0, 0)) << "the bound texture got data";
    EXPECT_EQ(level_size(*t, 5), std::make_pair(0, 0));
    glBindTexture(GL_TEXTURE_2D, 0);
}

TEST_F(TextureTest, SingleLevelAndAreaUploads) {
    const int w = 100, h = 60;
    std::vector<uint8_t> pixels = noise(w * h, 4);
    auto t = make(w, h, 2, 0);
    ASSERT_EQ(t->upload(pixels.data(), 0, 16), Tesk::Ok);

    // One level from an image of any size: resized to the level.
    std::vector<uint8_t> small = noise(10 * 10, 4, 3);
    ASSERT_EQ(t->upload(small.data(), 10, 10, 1), Tesk::Ok);
    // Level 1 of the 128 x 64 texture is 64 x 32, so the 10 x 10 image is stretched to that.
    EXPECT_TRUE(read_level(*t, 1, GL_RGBA, 4) == resample(small.data(), 2, 10, 10, 64, 32));
    // Nothing to do for a level beyond the chain.
    EXPECT_EQ(t->upload(small.data(), 10, 10, 9), Tesk::Ok);

    // The lower right quarter of the image maps to the lower right quarter of level 0.
    std::vector<uint8_t> patch = noise(50 * 30, 4, 5);
    // Kept so that the pixels outside the area can be shown to be unchanged.
    std::vector<uint8_t> before = read_level(*t, 0, GL_RGBA, 4);
    // The area is given in image coordinates: left 50, top 30, 50 wide, 30 high. Scaled by 128/100
    // and 64/60 it starts at 64, 32 and covers 64 x 32 texels.
    ASSERT_EQ(t->upload(patch.data(), 50, 30, 50, 30, 0), Tesk::Ok);
    std::vector<uint8_t> after = read_level(*t, 0, GL_RGBA, 4);
    std::vector<uint8_t> expected = resample(patch.data(), 2, 50, 30, 64, 32);
    for (int y = 0; y < 64; y++) {
        for (int x = 0; x < 128; x++) {
            size_t at = static_cast<size_t>(y * 128 + x) * 4;
            bool inside = x >= 64 && y >= 32;
            // Inside the area the position is taken relative to its corner at 64, 32 and looked up
            // in the 64-wide patch; elsewhere the old texel must remain.
            const uint8_t* want = inside ? &expected[static_cast<size_t>((y - 32) * 64 + (x - 64)) * 4] : &before[at];
            // An assertion stops at the first wrong texel instead of reporting thousands.
            ASSERT_EQ(0, std::memcmp(&after[at], want, 4)) << x << ", " << y;
        }
    }
    // The same area on level 1 lands at half the offsets.
    ASSERT_EQ(t->upload(patch.data(), 50, 30, 50, 30, 1), Tesk::Ok);
    std::vector<uint8_t> level1 = read_level(*t, 1, GL_RGBA, 4);
    std::vector<uint8_t> half = resample(patch.data(), 2, 50, 30, 32, 16);
    // Level 1 is 64 x 32, so the area starts at 32, 16 and measures 32 x 16. Its first texel is
    // compared here and its last, at 63, 31, below, which pins down both the offset and the size.
    EXPECT_EQ(0, std::memcmp(&level1[static_cast<size_t>(16 * 64 + 32) * 4], &half[0], 4));
    EXPECT_EQ(0, std::memcmp(&level1[static_cast<size_t>(31 * 64 + 63) * 4], &half[(15 * 32 + 31) * 4], 4));
}

TEST_F(TextureTest, TraceLinesOnlyWhenTheirBitIsSet) {
    std::vector<uint8_t> pixels = noise(4, 4);
    // Runs before the masks are set, so creation may log here, but the upload must print nothing.
    auto quiet = make(2, 2, 2, 0);
    testing::internal::CaptureStderr();
    quiet->upload(pixels.data(), 0, 16);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");

    // The masks are static and so apply to every texture. These two bits bring out the upload()
    // lines and the OpenGL call lines.
    Tesk::Texture::trace_mask = 1;
    GLTesk::GLTexture::trace_mask = 8;
    testing::internal::CaptureStderr();
    // Created after the capture starts, because the constructor writes the first expected line.
    auto t = make(2, 2, 2, 0);
    t->upload(pixels.data(), 0, 16);
    std::string log = testing::internal::GetCapturedStderr();
    // Reset before the checks, so that a failed assertion cannot leave tracing on for later tests.
    Tesk::Texture::trace_mask = 0;
    GLTesk::GLTexture::trace_mask = 0;

    char id[32];
    // The log names objects by the low 32 bits of their address in hex: 0x7f0012345678 appears as
    // 12345678.
    std::snprintf(id, sizeof id, "%x", static_cast<unsigned>(reinterpret_cast<uintptr_t>(t.get())));
    char data[32];
    std::snprintf(data, sizeof data, "%x", static_cast<unsigned>(reinterpret_cast<uintptr_t>(pixels.data())));
    std::string tex = std::string("Tesk::Texture(") + id + ")::";
    std::string gl = std::string("Tesk::GLTexture(") + id + ")::";
    // 32856 is GL_RGBA8 and 6408 is GL_RGBA, printed in decimal. Level 0 shows the caller's own
    // pointer, since a 2 x 2 image needs no resizing.
    std::string expected =
        gl + "GLTexture() - glGenTextures()\n" + tex + "upload(" + data + ", 0, 16)  (mipmap range upload)\n" + gl +
        "upload_data() - glTexImage2D(GL_TEXTURE_2D, 0, 32856, 2, 2, 0, 6408, GL_UNSIGNED_BYTE, " + data + ")\n";
    EXPECT_EQ(log.substr(0, expected.size()), expected);
    // The search stops short of the data pointer, because level 1 comes from a resampled buffer
    // whose address the test cannot know.
    EXPECT_NE(log.find(gl + "upload_data() - glTexImage2D(GL_TEXTURE_2D, 1, 32856, 1, 1, 0, 6408"), std::string::npos);
    std::string last = tex + "upload() exit, status: OK\n";
    // Without this check a shorter log would make the subtraction below wrap around, and substr
    // would throw.
    ASSERT_GE(log.size(), last.size());
    EXPECT_EQ(log.substr(log.size() - last.size()), last);
}
