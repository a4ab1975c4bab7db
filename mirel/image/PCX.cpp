// The PCX reader: header, run-length decoding and the trailing palette.

#include "mirel/image/PCX.h"

#include <cstring>

#include "mirel/core/Allocate.h"
#include "mirel/core/Error.h"
#include "mirel/image/PixelFormat.h"
#include "mirel/core/ReadBytes.h"

namespace mirel {

namespace {

const char* const BadPcx = "Unsupported or bad PCX image";

constexpr int HeaderBytes = 128;
constexpr int PaletteMarker = 12;
constexpr int PaletteEntries = 256;
constexpr int RunFlag = 0xC0;

} // namespace

void PCX::readHeader() {
    uint8_t header[HeaderBytes];
    readBytes(*m_source, header, HeaderBytes, BadPcx);
    if (header[0] != 10 || header[2] != 1 || header[3] < 8 || header[65] > 1) throw BaseError(BadPcx);
    int width = little16(header + 8) - little16(header + 4) + 1;
    int height = little16(header + 10) - little16(header + 6) + 1;
    // A window whose far corner lies before its near one has no pixels to
    // decode; treating the difference as a size would be nonsense.
    if (width <= 0 || height <= 0) throw BaseError(BadPcx);
    m_width = (width + 1) & ~1; // rows are stored with an even byte count
    m_height = height;
    // Most writers pad rows to the even width, but some store exactly the
    // picture's width; the header's bytes per line tell which.
    int bytesPerLine = little16(header + 66);
    m_stride = bytesPerLine >= width && bytesPerLine <= m_width ? bytesPerLine : m_width;
    m_rawSize = sizeOrInvalid(static_cast<int64_t>(m_width) * m_height);
    m_guardSize = 0;
    m_bitsPerPixel = 8;
    m_sourceFormat = P8::Code;
}

void PCX::decodeRuns(uint8_t* out, int64_t count) {
    DataSource& file = *m_source;
    int64_t produced = 0;
    while (produced < count) {
        int b = readByte(file, OutOfData);
        if ((b & RunFlag) != RunFlag) {
            out[produced++] = static_cast<uint8_t>(b);
            continue;
        }
        int64_t run = b & 0x3F;
        int value = readByte(file, OutOfData);
        if (run > count - produced) run = count - produced;
        std::memset(out + produced, value, static_cast<size_t>(run));
        produced += run;
    }
}

void PCX::readPixels(uint8_t* buffer, int) {
    DataSource& file = *m_source;
    if (m_stride == m_width) {
        decodeRuns(buffer, m_rawSize);
    } else {
        // Rows one byte short of the even width: the last column stays 0.
        for (int y = 0; y < m_height; y++) {
            uint8_t* row = buffer + static_cast<size_t>(y) * m_width;
            decodeRuns(row, m_stride);
            std::memset(row + m_stride, 0, static_cast<size_t>(m_width - m_stride));
        }
    }

    // Palette indices mean nothing without the palette behind the pixels, so
    // a file without one is refused rather than shown in invented colours.
    if (file.read() != PaletteMarker) throw BaseError(BadPcx);
    uint8_t rgb[3 * PaletteEntries];
    readBytes(file, rgb, 3 * PaletteEntries, BadPcx);
    delete[] m_palette;
    m_palette = allocateArray<uint32_t>(PaletteEntries);
    m_paletteCount = PaletteEntries;
    for (int i = 0; i < PaletteEntries; i++) {
        const uint8_t* c = rgb + 3 * i;
        m_palette[i] = 0xFF000000u | static_cast<uint32_t>(c[0]) << 16 | c[1] << 8 | c[2];
    }
}

} // namespace mirel
