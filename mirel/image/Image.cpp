// What every image reader shares: its source, the header read, load, conversion and resizing.

#include "mirel/image/Image.h"

#include <climits>
#include <cstring>

#include "mirel/core/Allocate.h"
#include "mirel/core/Error.h"
#include "mirel/image/PixelConverter.h"
#include "mirel/image/PixelFormat.h"

namespace mirel {

// Runs a picture from its source to pixels in the wanted format and size, leaving the decoding to
// the virtual readHeader and readPixels. open notes where the source stands, getInfo and load read
// the header once, and load decodes, converts if needed and keeps the result for getData. The
// image owns the pixels and palette it hands out, and another load or its destruction frees them.
Image::~Image() {
    close();
    freePixels();
}

// The -1 travels in m_rawSize until load rejects it: 65535 by 65535 one-byte pixels exceed INT_MAX
// and end up there.
int Image::sizeOrInvalid(int64_t bytes) {
    if (bytes < 0 || bytes > INT_MAX) return -1;
    return static_cast<int>(bytes);
}

void Image::open(DataSource* source) {
    if (source != m_source.get()) {
        m_source.release();
        m_source = CountedRef<DataSource>(source);
    }
    // The picture need not begin at the start of the source; this is the place readHeaderOnce
    // later insists on.
    m_startPosition = m_source ? m_source->position() : 0;
}

void Image::open(const CountedRef<DataSource>& source) {
    if (source.get() != m_source.get()) m_source = source;
    m_startPosition = m_source ? m_source->position() : 0;
}

// Pixels already loaded stay available, but a further load needs a new open.
void Image::close() { m_source.release(); }

void Image::readHeaderOnce() {
    if (m_headerRead) return;
    if (!m_source) throw BaseError("No image opened yet");
    if (m_source->position() != m_startPosition) throw BaseError("Invalid image file");
    readHeader();
    // Set only after success. If readHeader throws, the next try still demands that the source be
    // back at its start position.
    m_headerRead = true;
    m_dataStart = m_source->position();
    m_dataRead = false;
}

void Image::getInfo(int* width, int* height, int* bitsPerPixel, int* format) {
    readHeaderOnce();
    if (width) *width = m_width;
    if (height) *height = m_height;
    if (bitsPerPixel) *bitsPerPixel = m_bitsPerPixel;
    if (format) *format = m_sourceFormat;
}

// A second load decodes the same picture again, which needs the source back
// where the picture data begin; a source that cannot seek cannot give them.
void Image::rewindToPictureData() {
    if (!m_dataRead) return;
    if (!m_source->canSeek()) throw BaseError("Invalid image file");
    m_source->seek(m_dataStart);
    m_dataRead = false;
}

void Image::load(int format, int width, int height) {
    if (!m_source) throw BaseError("No image opened yet");
    readHeaderOnce();
    // Pointers from an earlier getData die here, even if this load fails later. It must precede
    // readPixels, which may fill in a new palette.
    freePixels();
    if (format == P8::Code && m_sourceFormat != P8::Code)
        throw BaseError("Invalid output format:  can't convert to indexed format");
    if (static_cast<int64_t>(m_width) * m_height > m_pixelLimit)
        throw BaseError("Image too large: more pixels than the limit allows");
    rewindToPictureData();

    // Guard bytes lie on both sides of the picture: 1000 raw bytes with a guard of 16 take 1032,
    // and the picture starts at offset 16. The sum is 64-bit so that it cannot overflow before the
    // check.
    int64_t total = static_cast<int64_t>(m_rawSize) + 2 * static_cast<int64_t>(m_guardSize);
    if (m_rawSize < 0 || m_guardSize < 0 || total > INT_MAX) throw BaseError(OutOfMemoryReadingImage);
    uint8_t* block = allocateArray<uint8_t>(static_cast<size_t>(total), OutOfMemoryReadingImage);
    std::memset(block, 0, static_cast<size_t>(m_guardSize));
    uint8_t* picture = block + m_guardSize;

    int outWidth = width ? width : m_width;
    int outHeight = height ? height : m_height;
    try {
        // Set before decoding, so a decode that fails halfway still makes the next load rewind.
        m_dataRead = true;
        readPixels(picture, format);

        PixelConverter converter;
        converter.setDestinationFormat(format);
        if (m_sourceFormat == P8::Code)
            converter.setSourcePalette(m_palette, m_paletteCount);
        else
            converter.setSourceFormat(m_sourceFormat);

        if (converter.sourceFormat() && converter.destinationFormat() && m_sourceFormat == format &&
            outWidth == m_width && outHeight == m_height) {
            // The decoded picture already is the result: keep it rather than
            // copy it into a second block of the same size.
            m_pixelBlock = block;
            // May point past the guard bytes into the block, so only m_pixelBlock is ever deleted.
            m_pixels = picture;
        } else {
            uint8_t* converted = nullptr;
            converter.convert(&converted, outWidth, outHeight, picture, m_width, m_height);
            delete[] block;
            block = nullptr;
            m_pixelBlock = converted;
            m_pixels = converted;
        }
    } catch (...) {
        delete[] block;
        m_pixelBlock = nullptr;
        m_pixels = nullptr;
        throw;
    }
    m_pixelSize = sizeOrInvalid(static_cast<int64_t>(outWidth) * outHeight * formatBitsPerPixel(format) / 8);
    m_loadedFormat = format;
    m_loadedWidth = outWidth;
    m_loadedHeight = outHeight;
}

void Image::getData(uint8_t** pixels, int* pixelSize, uint32_t** palette, int* paletteBytes) {
    if (pixels) *pixels = m_pixels;
    if (pixelSize) *pixelSize = m_pixelSize;
    if (palette) *palette = m_palette;
    // Palette entries are 32-bit, so 256 colours give 1024 bytes.
    if (paletteBytes) *paletteBytes = 4 * m_paletteCount;
}

void Image::freePixels() {
    delete[] m_pixelBlock;
    m_pixelBlock = nullptr;
    m_pixels = nullptr;
    m_pixelSize = 0;
    delete[] m_palette;
    m_palette = nullptr;
    m_paletteCount = 0;
    m_loadedFormat = 0;
    m_loadedWidth = 0;
    m_loadedHeight = 0;
}

} // namespace mirel
