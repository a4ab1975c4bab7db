// The TGA reader and the uncompressed TGA writer.

#include "mirel/image/TGA.h"

#include <cstring>
#include <memory>

#include "mirel/core/Allocate.h"
#include "mirel/core/Error.h"
#include "mirel/image/PixelConverter.h"
#include "mirel/image/PixelFormat.h"
#include "mirel/core/ReadBytes.h"

namespace mirel {

namespace {

// Decodes uncompressed colour-mapped and true-colour TGA data for the Image base, and encodes a
// loaded image back into the same two layouts. readHeader has to run first: it leaves the source
// just behind the header and ID field and records the colour map's range, which readPixels relies
// on to fill the palette or to step over the map. Rows lie bottom first in the file and top first
// in memory, so both directions walk from the last row to the first. save is static and works from
// the other image's loaded format, not from this class's fields.
const char* const InvalidTga = "Invalid TGA image";
const char* const UnsupportedTga = "Unsupported TGA image";

constexpr int HeaderBytes = 18;
constexpr int PaletteEntries = 256;
constexpr int ColourMapped = 1;
constexpr int TrueColour = 2;
constexpr int OriginBits = 0xF0; // right or top origin, which this reader does not flip

// Low byte first, as TGA stores its words: 640 (0x0280) becomes 0x80, 0x02.
void put16(uint8_t* p, int value) {
    p[0] = static_cast<uint8_t>(value);
    p[1] = static_cast<uint8_t>(value >> 8);
}

void writeAll(DataSink& sink, const void* data, int count) {
    if (count <= 0) return;
    if (sink.write(data, count) != count) throw BaseError("Error writing TGA image");
}

} // namespace

void TGA::readHeader() {
    DataSource& file = *m_source;
    uint8_t h[HeaderBytes];
    readBytes(file, h, HeaderBytes, InvalidTga);
    // Byte 0 is the length of the ID field that sits between the header and the colour map;
    // skipping it puts the source where readPixels expects to start.
    skipBytes(file, h[0], InvalidTga);

    int mapType = h[1];
    int imageType = h[2];
    m_mapFirst = little16(h + 3);
    m_mapLength = little16(h + 5);
    m_mapEntryBits = h[7];
    int width = little16(h + 12);
    int height = little16(h + 14);
    int depth = h[16];
    int descriptor = h[17];
    m_skipMap = false;

    if (imageType == ColourMapped) {
        if (mapType != 1) throw BaseError(InvalidTga);
        if ((m_mapEntryBits != 16 && m_mapEntryBits != 24 && m_mapEntryBits != 32) || depth != 8)
            throw BaseError(UnsupportedTga);
        // readPixels stores entry i at m_mapFirst + i, so this check is what keeps it inside the
        // 256-entry palette: first 16 with length 240 passes, length 241 is refused.
        if (m_mapFirst + m_mapLength > PaletteEntries) throw BaseError(InvalidTga);
        m_sourceFormat = P8::Code;
    } else if (imageType == TrueColour) {
        if (depth == 24)
            m_sourceFormat = R8G8B8::Code;
        else if (depth == 32)
            m_sourceFormat = A8R8G8B8::Code;
        else
            throw BaseError(UnsupportedTga);
        // Only the high four bits count here: 0x20 (top origin) is refused, while 0x08 (eight
        // alpha bits) passes.
        if (descriptor & OriginBits) throw BaseError(UnsupportedTga);
        // A colour map in front of true-colour pixels is of no use to them,
        // but it has to be stepped over to reach them.
        m_skipMap = mapType == 1;
    } else {
        throw BaseError("Invalid or unsupported TGA image");
    }

    m_width = width;
    m_height = height;
    m_bitsPerPixel = depth;
    // The product is widened before multiplying, since 65535 x 65535 x 32 is far beyond 32 bits.
    m_rawSize = sizeOrInvalid(static_cast<int64_t>(width) * height * depth / 8);
    m_guardSize = 0;
}

void TGA::readPixels(uint8_t* buffer, int) {
    DataSource& file = *m_source;
    int rowBytes = m_width * m_bitsPerPixel / 8;

    if (m_sourceFormat == P8::Code) {
        delete[] m_palette;
        m_palette = allocateArray<uint32_t>(PaletteEntries);
        m_paletteCount = PaletteEntries;
        // Palette slots outside the file's map range stay 0, alpha included, while the slots read
        // below get alpha 0xFF.
        std::memset(m_palette, 0, sizeof(uint32_t) * PaletteEntries);
        int entryBytes = m_mapEntryBits / 8;
        for (int i = 0; i < m_mapLength; i++) {
            uint8_t e[4];
            readBytes(file, e, entryBytes, OutOfData);
            uint32_t r, g, b;
            // Five bits per channel with blue lowest, moved up to the top of a byte, so 31 becomes
            // 248. The word 0x7C00 ends as 0xFFF80000; the top bit is ignored.
            if (entryBytes == 2) {
                int word = little16(e);
                b = (word & 0x1F) << 3;
                g = ((word >> 5) & 0x1F) << 3;
                r = ((word >> 10) & 0x1F) << 3;
            } else {
                // A 32-bit entry's fourth byte is read to stay in step with the file but is not
                // used: the entry is made opaque.
                b = e[0], g = e[1], r = e[2];
            }
            m_palette[m_mapFirst + i] = 0xFF000000u | r << 16 | g << 8 | b;
        }
    } else if (m_skipMap) {
        // Rounded up to whole bytes, so a 15-bit entry counts as 2.
        skipBytes(file, m_mapLength * ((m_mapEntryBits + 7) / 8), OutOfData);
    }

    for (int y = m_height - 1; y >= 0; y--)
        readBytes(file, buffer + static_cast<size_t>(y) * rowBytes, rowBytes, OutOfData);
}

void TGA::save(DataSink& sink, Image& image) {
    uint8_t* pixels = nullptr;
    uint32_t* palette = nullptr;
    int paletteBytes = 0;
    image.getData(&pixels, nullptr, &palette, &paletteBytes);
    // The pixels are in the format and size of the last load, which need not
    // be the file's own: those are what describe the block.
    int format = image.loadedFormat();
    int width = image.loadedWidth();
    int height = image.loadedHeight();
    if (!pixels || !format) throw BaseError("Image not loaded yet");

    bool mapped = format == P8::Code;
    int depth = 32;
    int outFormat = A8R8G8B8::Code;
    if (mapped) {
        depth = 8;
        outFormat = P8::Code;
    } else if (format == 5 || format == 6 || format == 7 || format == 10 || format == 14) {
        depth = 24;
        outFormat = R8G8B8::Code;
    }

    std::unique_ptr<uint8_t[]> converted;
    const uint8_t* rows = pixels;
    if (!mapped && format != outFormat) {
        PixelConverter converter;
        converter.setSourceFormat(format);
        converter.setDestinationFormat(outFormat);
        uint8_t* block = nullptr;
        converter.convert(&block, width, height, pixels, width, height);
        // The unique_ptr takes the block over, so it is freed even when a later write throws.
        converted.reset(block);
        rows = block;
    }

    // The fields left at zero matter too: no ID field, a map starting at entry 0, and a
    // bottom-left origin that the row loop at the end has to match.
    uint8_t h[HeaderBytes] = {};
    h[1] = mapped ? 1 : 0;
    h[2] = mapped ? ColourMapped : TrueColour;
    put16(h + 5, mapped ? PaletteEntries : 0);
    h[7] = mapped ? 24 : 0;
    put16(h + 12, width);
    put16(h + 14, height);
    h[16] = static_cast<uint8_t>(depth);
    writeAll(sink, h, HeaderBytes);

    if (mapped) {
        // Entries the image does not have are written as black, never read
        // from beyond its palette.
        int count = palette ? paletteBytes / 4 : 0;
        uint8_t map[3 * PaletteEntries] = {};
        for (int i = 0; i < PaletteEntries && i < count; i++) {
            // A palette word holds red above green above blue, and the file wants blue first:
            // 0xFF102030 is written as 30 20 10 in hex.
            map[3 * i] = static_cast<uint8_t>(palette[i]);
            map[3 * i + 1] = static_cast<uint8_t>(palette[i] >> 8);
            map[3 * i + 2] = static_cast<uint8_t>(palette[i] >> 16);
        }
        writeAll(sink, map, sizeof map);
    }

    int rowBytes = width * depth / 8;
    for (int y = height - 1; y >= 0; y--) writeAll(sink, rows + static_cast<size_t>(y) * rowBytes, rowBytes);
}

} // namespace mirel
