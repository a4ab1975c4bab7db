// The image tests' decoding helpers, libpng writers and readers and ImageMagick files.

#include "ImageFixtures.h"

#include <png.h>
#include <zlib.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>

#include "mirel/core/MemoryDataSource.h"

namespace fixtures {

// The image gets a heap copy, so the caller's vector may change or die while the image still
// reads. Nothing here deletes that copy: it goes to MemoryDataSource with true as the last
// argument, whereas tests that lend a vector's own storage pass false.
void attach(mirel::Image& image, const Bytes& bytes) {
    // The extra byte keeps the array non-empty for an empty file and is left out of the size
    // passed on below.
    auto* copy = new uint8_t[bytes.size() + 1];
    // data() of an empty vector may be null, and memcpy must not get a null pointer even for a
    // length of 0.
    if (!bytes.empty()) std::memcpy(copy, bytes.data(), bytes.size());
    image.open(new mirel::MemoryDataSource(copy, static_cast<int>(bytes.size()), true));
}

// Returns a copy, so the result can be compared after the image has loaded something else. A null
// pointer from getData becomes an empty vector, which the tests take as the sign that no picture
// is loaded.
Bytes pixelsOf(mirel::Image& image) {
    uint8_t* pixels = nullptr;
    int size = 0;
    image.getData(&pixels, &size, nullptr, nullptr);
    if (!pixels) return {};
    return Bytes(pixels, pixels + size);
}

std::vector<uint32_t> paletteOf(mirel::Image& image) {
    uint32_t* palette = nullptr;
    int bytes = 0;
    image.getData(nullptr, nullptr, &palette, &bytes);
    if (!palette) return {};
    // getData gives the palette size in bytes and each entry takes four: 1024 bytes make 256
    // entries.
    return std::vector<uint32_t>(palette, palette + bytes / 4);
}

// A width and height of 0 are the defaults and go to load unchanged. The image stays attached
// afterwards, so a test can call load again on the same bytes.
Bytes decode(mirel::Image& image, const Bytes& bytes, int format, int width, int height) {
    attach(image, bytes);
    try {
        image.load(format, width, height);
    } catch (const mirel::BaseError& error) {
        // As a standard exception the test report shows the message.
        throw std::runtime_error(error.message());
    }
    return pixelsOf(image);
}

// ---- libpng ----

namespace {

// Write callback for libpng. The io pointer is the vector that writePng registered, and appending
// keeps the pieces in file order however libpng cuts them.
void writeToVector(png_structp png, png_bytep data, png_size_t length) {
    auto* out = static_cast<Bytes*>(png_get_io_ptr(png));
    out->insert(out->end(), data, data + length);
}

// Read position over borrowed bytes. It sits on the stack of readPngWithLibpng, which keeps it
// alive for as long as libpng can call back.
struct ReadCursor {
    const Bytes* bytes;
    size_t at;
};

void readFromVector(png_structp png, png_bytep data, png_size_t length) {
    auto* cursor = static_cast<ReadCursor*>(png_get_io_ptr(png));
    // png_error does not return: it jumps to the setjmp in readPngWithLibpng, so the memcpy below
    // is not reached when too few bytes are left.
    if (cursor->at + length > cursor->bytes->size()) png_error(png, "short read");
    std::memcpy(data, cursor->bytes->data() + cursor->at, length);
    cursor->at += length;
}

// Samples per pixel, which at 8 bits is also bytes per pixel. Palette pictures store one index per
// pixel, and the default serves RGBA, colour type 6.
int channelsOf(int colourType) {
    switch (colourType) {
    case 0: return 1;
    case 2: return 3;
    case 3: return 1;
    case 4: return 2;
    default: return 4;
    }
}

} // namespace

// Makes the samples first, then has libpng encode them. The same spec gives the same samples on
// every run, because the noise starts from a fixed seed.
Bytes writePng(const PngSpec& spec, Bytes* rowsOut) {
    int channels = channelsOf(spec.colourType);
    // Rows carry no filter byte, since libpng adds it: 33 RGB pixels are 99 bytes here.
    size_t rowBytes = static_cast<size_t>(spec.width) * channels;
    // Smooth gradients plus a little noise: every filter has something to predict.
    Bytes rows(rowBytes * spec.height);
    uint32_t noise = 12345;
    for (int y = 0; y < spec.height; y++) {
        for (size_t i = 0; i < rowBytes; i++) {
            noise = noise * 1103515245u + 12345u;
            // For i = 10 and y = 2 this is 30 + 10 plus a noise of 0 to 7, so 40 to 47. Larger
            // sums wrap modulo 256 in the cast below.
            int value = static_cast<int>(i * 3 + y * 5) + static_cast<int>((noise >> 16) & 7);
            // Indices must stay below the palette size: with 40 entries a value of 43 becomes 3.
            // The fallback of 1 avoids a division by zero when the size is 0.
            if (spec.colourType == 3) value %= spec.paletteSize > 0 ? spec.paletteSize : 1;
            rows[y * rowBytes + i] = static_cast<uint8_t>(value);
        }
    }
    if (rowsOut) *rowsOut = rows;

    Bytes out;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    // setjmp returns 0 at first and non-zero when libpng reports an error, so it has to stand
    // before the calls that may fail. The error then leaves as a C++ exception, after the libpng
    // structures are freed.
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        throw std::runtime_error("libpng write failed");
    }
    png_set_write_fn(png, &out, writeToVector, nullptr);
    png_set_IHDR(png, info, spec.width, spec.height, 8, spec.colourType, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_set_filter(png, PNG_FILTER_TYPE_BASE, spec.filters);
    png_set_compression_level(png, spec.level);
    // This buffer size bounds the data of one IDAT chunk, so a small value such as 37 spreads the
    // stream over many chunks.
    png_set_compression_buffer_size(png, spec.idatSize);
    std::vector<png_color> palette;
    Bytes alpha;
    if (spec.colourType == 3) {
        // Entry 2 is red 14, green 253, blue 7. Red passes 255 from entry 37 on and wraps.
        for (int i = 0; i < spec.paletteSize; i++)
            palette.push_back(png_color{static_cast<png_byte>(i * 7), static_cast<png_byte>(255 - i),
                                        static_cast<png_byte>(i * 3 + 1)});
        png_set_PLTE(png, info, palette.data(), spec.paletteSize);
        // Alphas run 3, 43, 83 and so on. Entries past alphaEntries get no tRNS value and count as
        // opaque.
        for (int i = 0; i < spec.alphaEntries; i++) alpha.push_back(static_cast<uint8_t>(i * 40 + 3));
        if (spec.alphaEntries) png_set_tRNS(png, info, alpha.data(), spec.alphaEntries, nullptr);
    }
    if (spec.gamma) png_set_gAMA_fixed(png, info, 45455);
    // Writes the chunks that precede the image data, so the palette, transparency and gamma must
    // be set by now.
    png_write_info(png, info);
    for (int y = 0; y < spec.height; y++) png_write_row(png, rows.data() + y * rowBytes);
    png_write_end(png, info);
    png_destroy_write_struct(&png, &info);
    return out;
}

PngDecode readPngWithLibpng(const Bytes& bytes) {
    PngDecode result;
    ReadCursor cursor{&bytes, 0};
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_read_struct(&png, &info, nullptr);
        throw std::runtime_error("libpng read failed");
    }
    png_set_read_fn(png, &cursor, readFromVector);
    png_read_info(png, info);
    result.width = static_cast<int>(png_get_image_width(png, info));
    result.height = static_cast<int>(png_get_image_height(png, info));
    result.colourType = png_get_color_type(png, info);
    if (result.colourType == 3) {
        png_colorp palette = nullptr;
        int count = 0;
        png_get_PLTE(png, info, &palette, &count);
        png_bytep alpha = nullptr;
        int alphaCount = 0;
        // Without a tRNS chunk alphaCount stays 0, and the loop below makes every entry opaque.
        if (png_get_valid(png, info, PNG_INFO_tRNS)) png_get_tRNS(png, info, &alpha, &alphaCount, nullptr);
        for (int i = 0; i < count; i++) {
            uint32_t a = i < alphaCount ? alpha[i] : 0xFF;
            // Alpha 0x10 with red 0, green 0 and blue 255 gives 0x100000FF, the word layout that
            // paletteOf is compared with.
            result.palette.push_back(a << 24 | static_cast<uint32_t>(palette[i].red) << 16 | palette[i].green << 8 |
                                     palette[i].blue);
        }
    }
    size_t rowBytes = png_get_rowbytes(png, info);
    result.rows.resize(rowBytes * result.height);
    std::vector<png_bytep> pointers(result.height);
    // libpng wants one pointer per row. They all point into one block without gaps, sized
    // beforehand because a later resize could move it.
    for (int y = 0; y < result.height; y++) pointers[y] = result.rows.data() + y * rowBytes;
    png_read_image(png, pointers.data());
    png_read_end(png, nullptr);
    png_destroy_read_struct(&png, &info, nullptr);
    return result;
}

// ---- PNG by hand ----

PngBuilder::PngBuilder() : m_bytes{0x89, 0x50, 0x4E, 0x47, 0x0D, 0x0A, 0x1A, 0x0A} {}

// Appends the 13 header bytes, big-endian for width and height. The file order is compression,
// filter, interlace, while the parameters put interlace first. Values are not checked, so tests
// can build invalid headers.
PngBuilder& PngBuilder::ihdr(uint32_t width, uint32_t height, int depth, int colourType, int interlace, int compression,
                             int filter) {
    Bytes data;
    for (uint32_t v : {width, height})
        for (int shift = 24; shift >= 0; shift -= 8) data.push_back(static_cast<uint8_t>(v >> shift));
    data.push_back(static_cast<uint8_t>(depth));
    data.push_back(static_cast<uint8_t>(colourType));
    data.push_back(static_cast<uint8_t>(compression));
    data.push_back(static_cast<uint8_t>(filter));
    data.push_back(static_cast<uint8_t>(interlace));
    return chunk("IHDR", data);
}

// Appends length, type, data and CRC, 12 bytes more than the data. The type needs at least four
// characters, and neither it nor the chunk order is checked.
PngBuilder& PngBuilder::chunk(const char* type, const Bytes& data) {
    uint32_t length = static_cast<uint32_t>(data.size());
    for (int shift = 24; shift >= 0; shift -= 8) m_bytes.push_back(static_cast<uint8_t>(length >> shift));
    // The CRC covers type and data but not the length, so its range starts after the length field.
    size_t start = m_bytes.size();
    m_bytes.insert(m_bytes.end(), type, type + 4);
    m_bytes.insert(m_bytes.end(), data.begin(), data.end());
    uint32_t crc = static_cast<uint32_t>(crc32(0, m_bytes.data() + start, static_cast<uInt>(m_bytes.size() - start)));
    for (int shift = 24; shift >= 0; shift -= 8) m_bytes.push_back(static_cast<uint8_t>(crc >> shift));
    return *this;
}

Bytes zlibCompress(const Bytes& raw, int level) {
    // size goes in as the capacity, the worst case for this input, and comes back as the length
    // used. The resize below drops the unused tail.
    uLongf size = compressBound(static_cast<uLong>(raw.size()));
    Bytes out(size);
    if (compress2(out.data(), &size, raw.data(), static_cast<uLong>(raw.size()), level) != Z_OK)
        throw std::runtime_error("compress2 failed");
    out.resize(size);
    return out;
}

// ---- outside tools ----

std::string fixtureDir() {
    std::string dir = std::string(FRIMBLE_BUILD_DIR) + "/tests/mirel/image/fixtures";
    // An existing directory is no error, so each test may call this again.
    std::filesystem::create_directories(dir);
    return dir;
}

bool convert(const std::string& arguments) {
    // The shell parses the arguments, so quotes inside them work and are needed around
    // parentheses. A missing convert program also gives a non-zero status and so false.
    std::string command = "convert " + arguments + " >/dev/null 2>&1";
    return std::system(command.c_str()) == 0;
}

Bytes readFile(const std::string& path) {
    // A file that cannot be opened gives an empty vector, not an error.
    std::ifstream in(path, std::ios::binary);
    return Bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

void writeFile(const std::string& path, const Bytes& bytes) {
    // Replaces an existing file. The stream closes when the function returns, so the file can be
    // opened right after.
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

} // namespace fixtures
