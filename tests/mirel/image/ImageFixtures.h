#pragma once

// Shared helpers of the image tests: pictures decoded from memory, PNG files
// written and read by libpng, hand-made PNG chunks, and files made by
// ImageMagick in a fixture directory of the build tree.

#include <cstdint>
#include <string>
#include <vector>

#include "mirel/core/Error.h"
#include "mirel/image/Image.h"

namespace fixtures {

using Bytes = std::vector<uint8_t>;

// The message of the BaseError that f throws, or "no error".
template <typename F>
std::string errorOf(F&& f) {
    try {
        f();
    } catch (const mirel::BaseError& error) {
        return error.message();
    }
    return "no error";
}

// Attaches the image to a copy of the bytes.
void attach(mirel::Image& image, const Bytes& bytes);
// Loads the image from the bytes in the given format and returns its pixels.
Bytes decode(mirel::Image& image, const Bytes& bytes, int format, int width = 0, int height = 0);
Bytes pixelsOf(mirel::Image& image);
std::vector<uint32_t> paletteOf(mirel::Image& image);

// A PNG written by libpng: 8-bit samples, one filter for every row (a PNG
// filter mask such as PNG_FILTER_PAETH, or PNG_ALL_FILTERS), IDAT split into
// chunks of at most idatSize bytes.
struct PngSpec {
    int width = 16;
    int height = 8;
    int colourType = 6;
    int filters = 0xF8; // PNG_ALL_FILTERS
    int level = 6;
    int idatSize = 8192;
    int paletteSize = 0;  // for colour type 3
    int alphaEntries = 0; // tRNS entries for colour type 3
    bool gamma = false;
};
Bytes writePng(const PngSpec& spec, Bytes* rows = nullptr);

// libpng's own decode, without transformations: rows of samples as stored,
// and for palette pictures the palette as A8R8G8B8 words with tRNS applied.
struct PngDecode {
    int width = 0, height = 0, colourType = 0;
    Bytes rows;
    std::vector<uint32_t> palette;
};
PngDecode readPngWithLibpng(const Bytes& png);

// PNG by hand: the signature, then chunks with their CRCs.
class PngBuilder {
public:
    PngBuilder();
    PngBuilder& ihdr(uint32_t width, uint32_t height, int depth, int colourType, int interlace = 0, int compression = 0,
                     int filter = 0);
    PngBuilder& chunk(const char* type, const Bytes& data);
    PngBuilder& idat(const Bytes& zlibData) { return chunk("IDAT", zlibData); }
    PngBuilder& iend() { return chunk("IEND", {}); }
    const Bytes& bytes() const { return m_bytes; }

private:
    Bytes m_bytes;
};
// zlib stream of the bytes.
Bytes zlibCompress(const Bytes& raw, int level = 6);

// Directory for files made by outside tools, created on first use.
std::string fixtureDir();
// Runs ImageMagick's convert with the arguments; false when it fails.
bool convert(const std::string& arguments);
Bytes readFile(const std::string& path);
void writeFile(const std::string& path, const Bytes& bytes);

} // namespace fixtures
