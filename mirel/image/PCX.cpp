#include "mirel/image/PCX.h"

#include <cstring>
#include <new>

#include "mirel/core/Error.h"
#include "mirel/image/PixelFormat.h"
#include "mirel/image/ReadBytes.h"

namespace mirel {

namespace {

const char* const BadPcx = "Unsupported or bad PCX image";
const char* const OutOfData = "Out of data";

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
    m_rawSize = sizeOrInvalid(static_cast<int64_t>(m_width) * m_height);
    m_guardSize = 0;
    m_bitsPerPixel = 8;
    m_sourceFormat = P8::Code;
}

void PCX::readPixels(uint8_t* buffer, int) {
    DataSource& file = *m_source;
    int produced = 0;
    while (produced < m_rawSize) {
        int b = readByte(file, OutOfData);
        if ((b & RunFlag) != RunFlag) {
            buffer[produced++] = static_cast<uint8_t>(b);
            continue;
        }
        int run = b & 0x3F;
        int value = readByte(file, OutOfData);
        if (run > m_rawSize - produced) run = m_rawSize - produced;
        std::memset(buffer + produced, value, static_cast<size_t>(run));
        produced += run;
    }

    // Palette indices mean nothing without the palette behind the pixels, so
    // a file without one is refused rather than shown in invented colours.
    if (file.read() != PaletteMarker) throw BaseError(BadPcx);
    uint8_t rgb[3 * PaletteEntries];
    readBytes(file, rgb, 3 * PaletteEntries, BadPcx);
    delete[] m_palette;
    m_palette = new (std::nothrow) uint32_t[PaletteEntries];
    if (!m_palette) throw BaseError("Out of memory");
    m_paletteCount = PaletteEntries;
    for (int i = 0; i < PaletteEntries; i++) {
        const uint8_t* c = rgb + 3 * i;
        m_palette[i] = 0xFF000000u | static_cast<uint32_t>(c[0]) << 16 | c[1] << 8 | c[2];
    }
}

} // namespace mirel
