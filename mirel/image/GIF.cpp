// The GIF reader: header, colour tables, sub-blocks and LZW decoding.

#include "mirel/image/GIF.h"

#include <cstring>
#include <memory>

#include "mirel/core/Allocate.h"
#include "mirel/core/Error.h"
#include "mirel/image/PixelFormat.h"
#include "mirel/core/ReadBytes.h"

namespace mirel {

namespace {

const char* const InvalidGif = "Invalid GIF image";

constexpr int MaxCodes = 4096; // LZW codes are at most 12 bits wide
constexpr int MaxCodeBits = 12;

// The image data of a GIF as one stream: the sub-blocks joined, their size
// bytes taken out. It ends at the zero-size terminator (or the end of the
// file) and never reads past it.
class GifBlockStream : public DataSource {
public:
    GifBlockStream(DataSource& file, int left) : m_file(file), m_left(left) {}

    int read() override {
        if (m_left <= 0) return -1;
        int byte = m_file.read();
        if (byte < 0) {
            m_left = 0;
            return -1;
        }
        if (--m_left == 0) {
            int size = m_file.read();
            m_left = size < 0 ? 0 : size;
        }
        return byte;
    }

private:
    DataSource& m_file;
    int m_left;
};

// LZW codes, least significant bit first.
class CodeInput {
public:
    explicit CodeInput(DataSource& source) : m_source(source) {}

    int take(int bits) {
        while (m_count < bits) {
            int byte = m_source.read();
            if (byte < 0) throw BaseError(OutOfData);
            m_buffer |= static_cast<uint32_t>(byte) << m_count;
            m_count += 8;
        }
        int code = static_cast<int>(m_buffer & ((1u << bits) - 1));
        m_buffer >>= bits;
        m_count -= bits;
        return code;
    }

private:
    DataSource& m_source;
    uint32_t m_buffer = 0;
    int m_count = 0;
};

} // namespace

GIF::~GIF() {
    delete[] m_globalTable;
    delete[] m_localTable;
}

void GIF::readTable(uint8_t*& table, int& size, int packed) {
    delete[] table;
    table = nullptr;
    size = 3 * (1 << ((packed & 7) + 1));
    table = new uint8_t[size];
    readBytes(*m_source, table, size, InvalidGif);
}

void GIF::readHeader() {
    DataSource& file = *m_source;
    uint8_t header[13];
    readBytes(file, header, 13, InvalidGif);
    if (std::memcmp(header, "GIF", 3) != 0) throw BaseError(InvalidGif);
    if (std::memcmp(header + 3, "87a", 3) != 0 && std::memcmp(header + 3, "89a", 3) != 0)
        throw BaseError("Wrong GIF version");
    if (header[10] & 0x80) readTable(m_globalTable, m_globalSize, header[10]);

    for (;;) {
        int introducer = file.read();
        if (introducer < 0 || introducer == 0x3B) throw BaseError(InvalidGif);
        if (introducer == 0x2C) break;
        if (introducer != 0x21) continue;
        readByte(file, InvalidGif); // the extension's label
        for (;;) {
            int size = readByte(file, InvalidGif);
            if (size == 0) break;
            skipBytes(file, size, InvalidGif);
        }
    }

    uint8_t descriptor[9];
    readBytes(file, descriptor, 9, InvalidGif);
    m_width = little16(descriptor + 4);
    m_height = little16(descriptor + 6);
    m_rawSize = sizeOrInvalid(static_cast<int64_t>(m_width) * m_height);
    m_guardSize = 0;
    m_sourceFormat = P8::Code;
    m_bitsPerPixel = 8;
    m_interlaced = (descriptor[8] & 0x40) != 0;
    if (descriptor[8] & 0x80) readTable(m_localTable, m_localSize, descriptor[8]);
}

void GIF::readPixels(uint8_t* buffer, int) {
    const uint8_t* table = m_localTable ? m_localTable : m_globalTable;
    int tableSize = m_localTable ? m_localSize : m_globalSize;
    if (!table) throw BaseError("GIF image has no palette");
    int count = tableSize / 3;
    delete[] m_palette;
    m_palette = allocateArray<uint32_t>(static_cast<size_t>(count));
    m_paletteCount = count;
    for (int i = 0; i < count; i++) {
        const uint8_t* rgb = table + 3 * i;
        m_palette[i] = 0xFF000000u | static_cast<uint32_t>(rgb[0]) << 16 | rgb[1] << 8 | rgb[2];
    }

    int pixels = m_rawSize;
    if (!m_interlaced) {
        decode(buffer, pixels);
        return;
    }

    std::unique_ptr<uint8_t[]> decoded(allocateArray<uint8_t>(static_cast<size_t>(pixels)));
    decode(decoded.get(), pixels);
    // Interlaced rows come in four passes: every 8th row from 0, every 8th
    // from 4, every 4th from 2, every 2nd from 1.
    static const int passStart[4] = {0, 4, 2, 1};
    static const int passStep[4] = {8, 8, 4, 2};
    const uint8_t* row = decoded.get();
    for (int pass = 0; pass < 4; pass++) {
        for (int y = passStart[pass]; y < m_height; y += passStep[pass]) {
            std::memcpy(buffer + static_cast<size_t>(y) * m_width, row, static_cast<size_t>(m_width));
            row += m_width;
        }
    }
}

// GIF's LZW: a table of up to 4096 strings, each a prefix code plus one byte;
// clear resets it, end stops. Strings are written backwards straight into the
// output, and anything past the picture's last pixel is dropped.
void GIF::decode(uint8_t* out, int pixels) {
    DataSource& file = *m_source;
    int minimum = readByte(file, OutOfData);
    if (minimum < 1 || minimum > MaxCodeBits - 1) throw BaseError(InvalidGif);
    int firstSize = file.read();
    GifBlockStream blocks(file, firstSize < 0 ? 0 : firstSize);
    CodeInput input(blocks);

    uint16_t prefix[MaxCodes];
    uint8_t suffix[MaxCodes];
    uint8_t first[MaxCodes];
    uint16_t length[MaxCodes];
    const int clear = 1 << minimum;
    const int end = clear + 1;
    for (int code = 0; code < clear; code++) {
        prefix[code] = 0;
        suffix[code] = static_cast<uint8_t>(code);
        first[code] = static_cast<uint8_t>(code);
        length[code] = 1;
    }

    int freeCode = clear + 2;
    int width = minimum + 1;
    int limit = 1 << width;
    int previous = -1; // no string yet: the next code starts afresh
    int produced = 0;

    while (produced < pixels) {
        int code = input.take(width);
        if (code == clear) {
            freeCode = clear + 2;
            width = minimum + 1;
            limit = 1 << width;
            previous = -1;
            continue;
        }
        if (code == end) break;
        if (code > freeCode) throw BaseError(InvalidGif);

        if (previous < 0) {
            // The first code after a clear is a single pixel; one that is not
            // defined yet stands for index 0.
            if (code >= clear) code = 0;
            out[produced++] = static_cast<uint8_t>(code);
            previous = code;
            continue;
        }

        int stringLength;
        uint8_t firstByte;
        int walk = code;
        if (code == freeCode) {
            // Not defined yet: the previous string and its own first byte.
            stringLength = length[previous] + 1;
            firstByte = first[previous];
            int last = produced + stringLength - 1;
            if (last < pixels) out[last] = firstByte;
            walk = previous;
        } else {
            stringLength = length[code];
            firstByte = first[code];
        }
        int walkLength = length[walk];
        for (int i = walkLength - 1; i >= 0; i--) {
            int at = produced + i;
            if (at < pixels) out[at] = suffix[walk];
            walk = prefix[walk];
        }
        produced += stringLength;

        if (freeCode < MaxCodes) {
            prefix[freeCode] = static_cast<uint16_t>(previous);
            suffix[freeCode] = firstByte;
            first[freeCode] = first[previous];
            length[freeCode] = static_cast<uint16_t>(length[previous] + 1);
            freeCode++;
            if (freeCode == limit && width < MaxCodeBits) {
                width++;
                limit <<= 1;
            }
        }
        previous = code;
    }
    // A stream that ends early leaves the rest of the picture at index 0.
    if (produced < pixels) std::memset(out + produced, 0, static_cast<size_t>(pixels - produced));
}

} // namespace mirel
