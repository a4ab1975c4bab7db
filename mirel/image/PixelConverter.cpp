// The converter's format changes, palette expansion and box and bilinear resampling.

#include "mirel/image/PixelConverter.h"

#include <climits>
#include <cstring>
#include <memory>

#include "mirel/core/Allocate.h"
#include "mirel/core/Error.h"

namespace mirel {

namespace {

// Every block this converter allocates, internal colours included, is at most
// four bytes a pixel; sizes beyond an int are refused before anything is
// allocated.
void checkBlockSize(int width, int height) {
    constexpr int64_t MaxPixels = INT_MAX / 4;
    if (width < 0 || height < 0 || width > MaxPixels || height > MaxPixels ||
        static_cast<int64_t>(width) * height > MaxPixels)
        throw BaseError(OutOfMemory);
}

inline int channel(double value) {
    // Truncated toward zero; the low 8 bits make the channel.
    return static_cast<int>(static_cast<int64_t>(value) & 0xFF);
}

inline uint32_t packChannels(double a, double r, double g, double b) {
    return static_cast<uint32_t>(channel(a)) << 24 | static_cast<uint32_t>(channel(r)) << 16 |
           static_cast<uint32_t>(channel(g)) << 8 | static_cast<uint32_t>(channel(b));
}

inline double alphaOf(uint32_t c) { return static_cast<double>(c >> 24); }
inline double redOf(uint32_t c) { return static_cast<double>((c >> 16) & 0xFF); }
inline double greenOf(uint32_t c) { return static_cast<double>((c >> 8) & 0xFF); }
inline double blueOf(uint32_t c) { return static_cast<double>(c & 0xFF); }

inline double lerp(double p, double q, double t) { return p * (1.0 - t) + q * t; }

double ratio(int sourceSize, int size) {
    if (size < 2) return static_cast<double>(sourceSize - 1);
    return static_cast<double>(sourceSize - 1) / static_cast<double>(size - 1);
}

#if defined(__BYTE_ORDER__) && __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__
constexpr bool LittleEndianHost = true;
#else
constexpr bool LittleEndianHost = false;
#endif
constexpr uint32_t OpaqueWord = 0xFF000000u; // alpha byte 0xFF as the fourth byte of a little-endian word

// Bytes R, G, B to R, G, B, 0xFF a word at a time on a little-endian host:
// a 4-byte load takes the pixel and the next pixel's first byte, which the
// alpha replaces. The last pixel is copied byte by byte, so nothing behind
// the source is read.
void rgbToRgba(uint8_t* out, const uint8_t* in, size_t pixels) {
    size_t i = 0;
    if (LittleEndianHost) {
        for (; i + 1 < pixels; i++, in += 3, out += 4) {
            uint32_t word;
            std::memcpy(&word, in, 4);
            word |= OpaqueWord;
            std::memcpy(out, &word, 4);
        }
    }
    for (; i < pixels; i++, in += 3, out += 4) out[0] = in[0], out[1] = in[1], out[2] = in[2], out[3] = 0xFF;
}

// The PNG reader's everyday conversions, to bytes R, G, B, A straight from
// the source bytes without the A8R8G8B8 word between: the same bytes the two
// row passes give, in one pass. False for any other pair.
bool expandToRgba(int sourceCode, uint8_t* out, const uint8_t* in, size_t pixels) {
    switch (sourceCode) {
    case B8G8R8::Code: // bytes R, G, B
        rgbToRgba(out, in, pixels);
        return true;
    case L8::Code:
        for (size_t i = 0; i < pixels; i++, in++, out += 4) out[0] = out[1] = out[2] = in[0], out[3] = 0xFF;
        return true;
    case A8L8::Code: // bytes grey, alpha
        for (size_t i = 0; i < pixels; i++, in += 2, out += 4) out[0] = out[1] = out[2] = in[0], out[3] = in[1];
        return true;
    default: return false;
    }
}

} // namespace

PixelConverter::~PixelConverter() { delete[] m_rowBuffer; }

void PixelConverter::setSourceFormat(int code) { m_source = formatFor(code); }

void PixelConverter::setDestinationFormat(int code) {
    // The indexed destination is the same object that setSourcePalette() fills, so the palette set
    // there serves both directions.
    m_destination = code == P8::Code ? paletteFormat() : formatFor(code);
}

void PixelConverter::setSourcePalette(const uint32_t* palette, int count) {
    paletteFormat()->setPalette(palette, count);
    m_source = paletteFormat();
}

void PixelConverter::reserveRowBuffer(int pixels) {
    uint32_t* buffer = allocateArray<uint32_t>(static_cast<size_t>(pixels));
    delete[] m_rowBuffer;
    m_rowBuffer = buffer;
    m_rowCapacity = pixels > 0 ? pixels : 0;
}

void PixelConverter::checkFormats(bool sameFormat) const {
    if (!m_source || !m_destination) throw BaseError("Attempt to convert to or from nothing");
    // Equal formats are copied as bytes here, so neither readRow() nor writeRow() has to be
    // supported.
    if (sameFormat) return;
    if (!m_destination->canWrite()) throw BaseError("Can't write conversion destination format");
    if (!m_source->canRead()) throw BaseError("Can't read conversion source format");
}

void PixelConverter::convert(uint8_t** result, int width, int height, const uint8_t* source, int sourceWidth,
                             int sourceHeight) {
    if (!m_source || !m_destination) throw BaseError("Attempt to convert to or from nothing");
    bool sameFormat = m_source->code() == m_destination->code();
    bool sameSize = width == sourceWidth && height == sourceHeight;
    // A resize reads and writes through internal colours whatever the
    // formats, so it needs both capabilities even between equal formats.
    checkFormats(sameFormat && sameSize);
    checkBlockSize(width, height);
    checkBlockSize(sourceWidth, sourceHeight);

    int64_t bytes = static_cast<int64_t>(m_destination->rowBytes(width)) * height;
    uint8_t* block = allocateArray<uint8_t>(static_cast<size_t>(bytes));
    try {
        if (sameSize && sameFormat) {
            if (bytes > 0) std::memcpy(block, source, static_cast<size_t>(bytes));
        } else if (sameSize) {
            convertRows(block, source, width, height);
        } else {
            resample(block, width, height, source, sourceWidth, sourceHeight);
        }
    } catch (...) {
        delete[] block;
        throw;
    }
    *result = block;
}

// The destination must hold rowBytes(width) x height bytes in the destination format, and must not
// overlap the source, since equal formats go through memcpy.
void PixelConverter::convert(uint8_t* destination, const uint8_t* source, int width, int height) {
    if (!m_source || !m_destination) throw BaseError("Attempt to convert to or from nothing");
    bool sameFormat = m_source->code() == m_destination->code();
    checkFormats(sameFormat);
    checkBlockSize(width, height);
    if (sameFormat) {
        size_t bytes = static_cast<size_t>(m_destination->rowBytes(width)) * static_cast<size_t>(height);
        if (bytes > 0) std::memcpy(destination, source, bytes);
        return;
    }
    convertRows(destination, source, width, height);
}

void PixelConverter::convertRows(uint8_t* destination, const uint8_t* source, int width, int height) {
    const size_t pixels = static_cast<size_t>(width) * static_cast<size_t>(height);
    if (m_destination->code() == A8B8G8R8::Code && expandToRgba(m_source->code(), destination, source, pixels)) return;
    std::unique_ptr<uint32_t[]> temporary;
    uint32_t* row = m_rowBuffer;
    if (m_rowCapacity < width) {
        temporary.reset(allocateArray<uint32_t>(static_cast<size_t>(width)));
        row = temporary.get();
    }
    for (int y = 0; y < height; y++) {
        m_source->readRow(row, source, y, width);
        m_destination->writeRow(destination, row, y, width);
    }
}

void PixelConverter::resample(uint8_t* destination, int width, int height, const uint8_t* source, int sourceWidth,
                              int sourceHeight) {
    std::unique_ptr<uint32_t[]> row(allocateArray<uint32_t>(static_cast<size_t>(width)));
    // A picture without pixels has nothing to sample: the result is
    // transparent black rather than a read before its start.
    if (sourceWidth <= 0 || sourceHeight <= 0) {
        std::memset(row.get(), 0, static_cast<size_t>(width > 0 ? width : 0) * sizeof(uint32_t));
        for (int y = 0; y < height; y++) m_destination->writeRow(destination, row.get(), y, width);
        return;
    }

    std::unique_ptr<uint32_t[]> colours(
        allocateArray<uint32_t>(static_cast<size_t>(static_cast<int64_t>(sourceWidth) * sourceHeight)));
    for (int y = 0; y < sourceHeight; y++)
        m_source->readRow(colours.get() + static_cast<size_t>(y) * sourceWidth, source, y, sourceWidth);

    double xRatio = ratio(sourceWidth, width);
    double yRatio = ratio(sourceHeight, height);
    const uint32_t* pixels = colours.get();
    auto at = [pixels, sourceWidth](int x, int y) -> uint32_t {
        return pixels[static_cast<size_t>(y) * sourceWidth + x];
    };

    if (xRatio >= 1.0 || yRatio >= 1.0) {
        // A box covers at most 2 x 2 pixels, so it averages 1, 2 or 4 of
        // them: multiplying the double sums by 1, 1/2 or 1/4 is exact, and a
        // shift of the integer sums gives the same truncated channels.
        for (int y = 0; y < height; y++) {
            int y0 = static_cast<int>(y * yRatio);
            int y1 = y0 + 1 < sourceHeight - 1 ? y0 + 1 : sourceHeight - 1;
            const uint32_t* top = pixels + static_cast<size_t>(y0) * sourceWidth;
            const uint32_t* bottom = pixels + static_cast<size_t>(y1) * sourceWidth;
            int rowShift = y1 > y0 ? 1 : 0;
            for (int x = 0; x < width; x++) {
                int x0 = static_cast<int>(x * xRatio);
                int x1 = x0 + 1 < sourceWidth - 1 ? x0 + 1 : sourceWidth - 1;
                int shift = rowShift + (x1 > x0 ? 1 : 0);
                uint32_t a = 0, r = 0, g = 0, b = 0;
                auto add = [&](uint32_t c) {
                    a += c >> 24, r += (c >> 16) & 0xFF, g += (c >> 8) & 0xFF, b += c & 0xFF;
                };
                add(top[x0]);
                if (x1 > x0) add(top[x1]);
                if (y1 > y0) {
                    add(bottom[x0]);
                    if (x1 > x0) add(bottom[x1]);
                }
                row[x] = ((a >> shift) & 0xFF) << 24 | ((r >> shift) & 0xFF) << 16 | ((g >> shift) & 0xFF) << 8 |
                         ((b >> shift) & 0xFF);
            }
            m_destination->writeRow(destination, row.get(), y, width);
        }
        return;
    }

    for (int y = 0; y < height; y++) {
        double fy = y * yRatio;
        int y0 = static_cast<int>(fy);
        int y1 = y0 + 1 < sourceHeight - 1 ? y0 + 1 : sourceHeight - 1;
        double ty = fy - y0;
        for (int x = 0; x < width; x++) {
            double fx = x * xRatio;
            int x0 = static_cast<int>(fx);
            int x1 = x0 + 1 < sourceWidth - 1 ? x0 + 1 : sourceWidth - 1;
            double tx = fx - x0;
            uint32_t p00 = at(x0, y0), p10 = at(x1, y0), p01 = at(x0, y1), p11 = at(x1, y1);
            double a = lerp(lerp(alphaOf(p00), alphaOf(p10), tx), lerp(alphaOf(p01), alphaOf(p11), tx), ty);
            double r = lerp(lerp(redOf(p00), redOf(p10), tx), lerp(redOf(p01), redOf(p11), tx), ty);
            double g = lerp(lerp(greenOf(p00), greenOf(p10), tx), lerp(greenOf(p01), greenOf(p11), tx), ty);
            double b = lerp(lerp(blueOf(p00), blueOf(p10), tx), lerp(blueOf(p01), blueOf(p11), tx), ty);
            row[x] = packChannels(a, r, g, b);
        }
        m_destination->writeRow(destination, row.get(), y, width);
    }
}

} // namespace mirel
