// The PNG reader: chunks, inflated image data and the row filters.

#include "mirel/image/PNG.h"

#include <climits>
#include <cstring>

#include "mirel/archive/DataInflater.h"
#include "mirel/core/Allocate.h"
#include "mirel/core/Error.h"
#include "mirel/image/PixelFormat.h"
#include "mirel/image/PngRows.h"
#include "mirel/core/ReadBytes.h"

namespace mirel {

namespace {

const char* const InvalidPng = "Invalid PNG image";
const char* const BadHeader = "Invalid PNG image - bad header";
const char* const BadPalette = "Invalid PNG image: palette chunk";
const char* const BadTransparency = "Invalid PNG image: transparency chunk";
const char* const BadGamma = "Invalid PNG image: gamma chunk";

const uint8_t Signature[8] = {0x89, 0x50, 0x4E, 0x47, 0x0D, 0x0A, 0x1A, 0x0A};
constexpr int HeaderBytes = 33; // signature, IHDR length, type, 13 data bytes, CRC
constexpr int CrcBytes = 4;
constexpr int MaxPaletteEntries = 256;

inline uint32_t chunkType(const char* name) { return big32(reinterpret_cast<const uint8_t*>(name)); }
const uint32_t IHDR = chunkType("IHDR");
const uint32_t IDAT = chunkType("IDAT");
const uint32_t PLTE = chunkType("PLTE");
const uint32_t tRNS = chunkType("tRNS");
const uint32_t gAMA = chunkType("gAMA");
const uint32_t IEND = chunkType("IEND");

// Chunk lengths are limited to 2^31 - 1 bytes.
int readChunkLength(DataSource& file, uint32_t& type) {
    uint8_t h[8];
    readBytes(file, h, 8, InvalidPng);
    uint32_t length = big32(h);
    if (length > static_cast<uint32_t>(INT_MAX)) throw BaseError(InvalidPng);
    type = big32(h + 4);
    return static_cast<int>(length);
}

void skipCrc(DataSource& file) {
    uint8_t crc[CrcBytes];
    readBytes(file, crc, CrcBytes, InvalidPng);
}

// The image data of consecutive IDAT chunks as one stream. Block reads stop
// at the end of the current chunk, so the inflater never pulls in more of the
// file than the image data; the next chunk is entered only when asked for
// more, and must be another IDAT.
class PngImageDataSource : public DataSource {
public:
    PngImageDataSource(DataSource& file, int left) : m_file(file), m_left(left) {}

    int read() override {
        uint8_t byte;
        return read(&byte, 1) == 1 ? byte : -1;
    }

    int read(void* buffer, int count) override {
        if (count <= 0) return count;
        while (m_left == 0) {
            if (m_crcPending) finishChunk();
            nextChunk();
        }
        int want = count < m_left ? count : m_left;
        int got = m_file.read(buffer, want);
        if (got <= 0) throw BaseError(InvalidPng);
        m_left -= got;
        if (m_left == 0) finishChunk();
        return got;
    }

    // Steps over whatever the inflater left of the current chunk.
    void finish() {
        skipBytes(m_file, m_left, InvalidPng);
        m_left = 0;
        if (m_crcPending) finishChunk();
    }

private:
    void nextChunk() {
        uint32_t type;
        int length = readChunkLength(m_file, type);
        if (type != IDAT) throw BaseError("Invalid PNG image: not enough IDAT chunks, it seems");
        m_left = length;
        m_crcPending = true;
    }

    void finishChunk() {
        skipCrc(m_file);
        m_crcPending = false;
    }

    DataSource& m_file;
    int m_left;
    bool m_crcPending = true;
};

} // namespace

void PNG::readHeader() {
    DataSource& file = *m_source;
    uint8_t h[HeaderBytes];
    int got = readFully(file, h, HeaderBytes);
    if (got < 8 || std::memcmp(h, Signature, 8) != 0) throw BaseError("PNG signature mismatch");
    if (got < HeaderBytes) throw BaseError(InvalidPng);
    if (big32(h + 12) != IHDR) throw BaseError(InvalidPng);
    if (big32(h + 8) != 13) throw BaseError(BadHeader);

    uint32_t width = big32(h + 16);
    uint32_t height = big32(h + 20);
    int depth = h[24], colourType = h[25], compression = h[26], filter = h[27], interlace = h[28];
    if (compression != 0 || filter != 0 || interlace > 1) throw BaseError(BadHeader);
    // Sizes are limited to 2^31 - 1, which is also what the int fields hold.
    if (width > static_cast<uint32_t>(INT_MAX) || height > static_cast<uint32_t>(INT_MAX)) throw BaseError(BadHeader);
    if (interlace == 1 || depth != 8) throw BaseError("Unsupported PNG image");

    int format = 0, bytes = 1;
    switch (colourType) {
    case 0: format = L8::Code, bytes = 1; break;
    case 2: format = B8G8R8::Code, bytes = 3; break;
    case 3: format = P8::Code, bytes = 1; break;
    case 4: format = A8L8::Code, bytes = 2; break;
    case 6: format = A8B8G8R8::Code, bytes = 4; break;
    default: break; // left unset: the converter refuses it
    }
    m_width = static_cast<int>(width);
    m_height = static_cast<int>(height);
    m_sourceFormat = format;
    m_bytesPerPixel = bytes;
    m_bitsPerPixel = 8 * bytes;
    // Both sides can be near 2^31: the pixel count alone is checked first, so
    // the byte count cannot overflow on its way to being refused.
    int64_t pixels = static_cast<int64_t>(width) * height;
    m_rawSize = pixels > INT_MAX ? -1 : sizeOrInvalid(pixels * bytes + height);
    m_guardSize = sizeOrInvalid(static_cast<int64_t>(width) * 4);
}

void PNG::readPixels(uint8_t* buffer, int) {
    m_output = buffer;
    m_imageDataSeen = false;
    m_paletteSeen = false;
    m_moreChunks = true;
    m_lastWasImageData = false;
    while (m_moreChunks) readChunk();
    unfilter();
}

void PNG::readChunk() {
    DataSource& file = *m_source;
    uint32_t type;
    int length = readChunkLength(file, type);

    bool imageData = type == IDAT;
    bool follows = m_imageDataSeen && m_lastWasImageData;
    m_lastWasImageData = imageData;
    if (imageData && follows) {
        // Writers split IDAT at fixed sizes, so the end of the zlib stream
        // (its checksum, often) can sit in chunks the inflater never needed.
        skipBytes(file, length, InvalidPng);
        skipCrc(file);
        return;
    }
    if (imageData) {
        readImageData(length);
        return; // the joined stream has read this chunk's CRC already
    }
    if (type == PLTE) {
        readPalette(length);
    } else if (type == tRNS) {
        readTransparency(length);
    } else if (type == gAMA) {
        readGamma(length);
    } else if (type == IEND) {
        // A file without image data has no picture to give.
        if (!m_imageDataSeen) throw BaseError(InvalidPng);
        m_moreChunks = false;
        uint8_t crc[CrcBytes];
        file.read(crc, CrcBytes); // nothing follows it that could need it
        return;
    } else {
        skipBytes(file, length, InvalidPng);
    }
    skipCrc(file);
}

void PNG::readImageData(int length) {
    if (m_imageDataSeen) throw BaseError("Invalid PNG image: two sets of image data");
    m_imageDataSeen = true;
    if (m_sourceFormat == P8::Code && !m_paletteSeen)
        throw BaseError("Invalid PNG image: no palette before image data");

    PngImageDataSource joined(*m_source, length);
    DataInflater inflater(joined, true);
    int produced = 0;
    while (produced < m_rawSize) {
        int got = inflater.read(m_output + produced, m_rawSize - produced);
        if (got <= 0) break;
        produced += got;
    }
    // Image data that ends early leaves zeros: never what the buffer held.
    if (produced < m_rawSize) std::memset(m_output + produced, 0, static_cast<size_t>(m_rawSize - produced));
    joined.finish();
}

void PNG::readPalette(int length) {
    DataSource& file = *m_source;
    if (m_imageDataSeen || m_paletteSeen) throw BaseError(BadPalette);
    m_paletteSeen = true;
    if (m_sourceFormat != P8::Code) {
        skipBytes(file, length, InvalidPng);
        return;
    }
    int count = length / 3;
    // PNG palettes hold at most 256 entries; a longer one is not a palette to
    // allocate for.
    if (count > MaxPaletteEntries) throw BaseError(BadPalette);
    uint8_t rgb[3 * MaxPaletteEntries];
    readBytes(file, rgb, 3 * count, InvalidPng);
    delete[] m_palette;
    m_palette = allocateArray<uint32_t>(static_cast<size_t>(count), OutOfMemoryReadingImage);
    m_paletteCount = count;
    for (int i = 0; i < count; i++) {
        const uint8_t* c = rgb + 3 * i;
        m_palette[i] = 0xFF000000u | static_cast<uint32_t>(c[0]) << 16 | c[1] << 8 | c[2];
    }
    skipBytes(file, length - 3 * count, InvalidPng);
}

void PNG::readTransparency(int length) {
    DataSource& file = *m_source;
    if (m_imageDataSeen) throw BaseError(BadTransparency);
    if (m_sourceFormat == P8::Code) {
        if (!m_paletteSeen || length > m_paletteCount) throw BaseError(BadTransparency);
        uint8_t alpha[MaxPaletteEntries];
        readBytes(file, alpha, length, InvalidPng);
        for (int i = 0; i < length; i++)
            m_palette[i] = (m_palette[i] & 0x00FFFFFFu) | static_cast<uint32_t>(alpha[i]) << 24;
        return;
    }
    // The colour key of grey and RGB pictures is read and not applied.
    int keyBytes = 0;
    if (m_sourceFormat == L8::Code)
        keyBytes = 2;
    else if (m_sourceFormat == B8G8R8::Code)
        keyBytes = 6;
    if (keyBytes == 0 || length < keyBytes) throw BaseError(BadTransparency);
    uint8_t key[6];
    readBytes(file, key, keyBytes, InvalidPng);
    skipBytes(file, length - keyBytes, InvalidPng);
}

void PNG::readGamma(int length) {
    DataSource& file = *m_source;
    if (m_imageDataSeen || (m_sourceFormat == P8::Code && m_paletteSeen) || length < 4) throw BaseError(BadGamma);
    uint8_t gamma[4]; // gamma x 100000, not applied
    readBytes(file, gamma, 4, InvalidPng);
    skipBytes(file, length - 4, InvalidPng);
}

// In place: each row's filter byte is dropped, so the output runs one byte
// behind the input per row. The row above the first is the zeroed guard in
// front of the buffer.
void PNG::unfilter() {
    const int bpp = m_bytesPerPixel;
    const size_t rowLength = static_cast<size_t>(m_width) * bpp;
    uint8_t* out = m_output;
    const uint8_t* in = m_output;
    for (int y = 0; y < m_height; y++) {
        int filter = *in++;
        if (!unfilterRow(filter, out, in, out - rowLength, rowLength, bpp)) throw BaseError(InvalidPng);
        out += rowLength;
        in += rowLength;
    }
}

} // namespace mirel
