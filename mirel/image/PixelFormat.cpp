// The row readers and writers of every pixel format and the table that finds them.

#include "mirel/image/PixelFormat.h"

#include <cstddef>

namespace mirel {

namespace {

// Translates pixels between 19 byte layouts and one common 32-bit colour word, so that any
// readable layout can feed any writable one without a routine for each pair. A caller looks up a
// shared format object by code, or fetches the palette one separately, and asks it for whole rows.
// The row functions find the row's first byte from rowBytes and then run the format's own pixel
// function, which moves the pointer on by one pixel. The palette object alone holds state, so its
// palette has to be set before its rows are read.
constexpr uint32_t OpaqueAlpha = 0xFF000000u;

// Nothing is masked here, so each argument must already lie in 0 to 255; a larger one would spill
// into the channel above it.
inline uint32_t pack(uint32_t a, uint32_t r, uint32_t g, uint32_t b) { return a << 24 | r << 16 | g << 8 | b; }
inline uint32_t alphaOf(uint32_t c) { return c >> 24; }
inline uint32_t redOf(uint32_t c) { return (c >> 16) & 0xFF; }
inline uint32_t greenOf(uint32_t c) { return (c >> 8) & 0xFF; }
inline uint32_t blueOf(uint32_t c) { return c & 0xFF; }

// Rec. 709 weights, held as floats and summed in double precision: pure white
// then comes to a little above 255 and truncates to 255.
inline uint8_t luminance(uint32_t c) {
    const float wr = 0.212671f, wg = 0.715160f, wb = 0.072169f;
    // Alpha takes no part. Pure red gives 255 x 0.212671 = 54.2, stored as 54. The weights add up
    // to a hair over 1, so a grey with equal channels keeps its exact value despite the
    // truncation.
    double l =
        static_cast<double>(wr) * redOf(c) + static_cast<double>(wg) * greenOf(c) + static_cast<double>(wb) * blueOf(c);
    return static_cast<uint8_t>(static_cast<int>(l));
}

// Rounds the three bytes a pixel up to a multiple of 4: width 5 needs 15 bytes and gets (15 + 3) &
// ~3 = 16, while width 4 needs 12 and stays at 12.
inline int paddedRow(int width) { return (width * 3 + 3) & ~3; }

// The row loops call the final class's own pixel functions, so the compiler
// inlines them: one virtual call per row, none per pixel.
template <typename Format>
inline void readRowWith(Format& format, uint32_t* colours, const uint8_t* image, int row, int width) {
    // Both factors are widened before multiplying, so the offset into a large image does not
    // overflow int. The start is computed afresh for each row, which is how padding at the end of
    // the previous row gets skipped.
    const uint8_t* p = image + static_cast<size_t>(row) * static_cast<size_t>(format.Format::rowBytes(width));
    for (int i = 0; i < width; i++) colours[i] = format.Format::readPixel(p);
}

template <typename Format>
inline void writeRowWith(Format& format, uint8_t* image, const uint32_t* colours, int row, int width) {
    uint8_t* p = image + static_cast<size_t>(row) * static_cast<size_t>(format.Format::rowBytes(width));
    for (int i = 0; i < width; i++) format.Format::writePixel(p, colours[i]);
}

// Formats that cannot be read give transparent black, so a caller that asks
// anyway never sees stale memory.
template <typename Format>
inline void readNothing(Format& format, uint32_t* colours, const uint8_t*, int, int width) {
    (void)format;
    for (int i = 0; i < width; i++) colours[i] = 0;
}

// Stores the low byte first whatever the byte order of the machine, and byte by byte, so p needs
// no 16-bit alignment.
inline void store16(uint8_t*& p, uint32_t word) {
    p[0] = static_cast<uint8_t>(word);
    p[1] = static_cast<uint8_t>(word >> 8);
    p += 2;
}

A8R8G8B8 formatA8R8G8B8;
A8B8G8R8 formatA8B8G8R8;
R8G8B8A8 formatR8G8B8A8;
B8G8R8A8 formatB8G8R8A8;
R8G8B8 formatR8G8B8;
B8G8R8 formatB8G8R8;
R8G8B8_DWORD formatR8G8B8_DWORD;
B8G8R8_DWORD formatB8G8R8_DWORD;
A1R5G5B5 formatA1R5G5B5;
R5G6B5 formatR5G6B5;
A4R4G4B4 formatA4R4G4B4;
A8L8 formatA8L8;
A8R3G3B2 formatA8R3G3B2;
R3G3B2 formatR3G3B2;
L8 formatL8;
A8 formatA8;
I8 formatI8;
A4L4 formatA4L4;
P8 formatP8;

// The order is the lookup: the object with code n must sit at index n - 1. P8 is left out because
// it is of no use before a palette is set.
ConverterFormat* const formatTable[18] = {
    &formatA8R8G8B8,     &formatA8B8G8R8,     &formatR8G8B8A8, &formatB8G8R8A8, &formatR8G8B8,   &formatB8G8R8,
    &formatR8G8B8_DWORD, &formatB8G8R8_DWORD, &formatA1R5G5B5, &formatR5G6B5,   &formatA4R4G4B4, &formatA8L8,
    &formatA8R3G3B2,     &formatR3G3B2,       &formatL8,       &formatA8,       &formatI8,       &formatA4L4,
};

} // namespace

ConverterFormat* formatFor(int code) {
    if (code < 1 || code > 18) return nullptr;
    return formatTable[code - 1];
}

// Returns the concrete type because setPalette is not part of the common base. There is one
// object, so a new palette replaces the one every other user was reading through.
P8* paletteFormat() { return &formatP8; }

// Counts pixel bits only. Codes 7 and 8 report 24 although their rows are padded, so row sizes
// must come from rowBytes instead.
int formatBitsPerPixel(int code) {
    if (code >= 1 && code <= 4) return 32;
    if (code >= 5 && code <= 8) return 24;
    if (code >= 9 && code <= 13) return 16;
    if (code >= 14 && code <= 19) return 8;
    return 0;
}

// The definitions every readable and writable class shares.
#define MIREL_FORMAT_ROWS(Name, bytesPerRow, readable, writable)                                                       \
    int Name::rowBytes(int width) const { return bytesPerRow; }                                                        \
    void Name::readRow(uint32_t* colours, const uint8_t* image, int row, int width) {                                  \
        if (readable)                                                                                                  \
            readRowWith(*this, colours, image, row, width);                                                            \
        else                                                                                                           \
            readNothing(*this, colours, image, row, width);                                                            \
    }                                                                                                                  \
    void Name::writeRow(uint8_t* image, const uint32_t* colours, int row, int width) {                                 \
        writeRowWith(*this, image, colours, row, width);                                                               \
    }                                                                                                                  \
    bool Name::canRead() const { return readable; }                                                                    \
    bool Name::canWrite() const { return writable; }

// The second argument is an expression over the width parameter of the generated rowBytes. The two
// flags are what canRead and canWrite report, and the first also decides whether readRow decodes
// pixels or fills the colours with zero.
MIREL_FORMAT_ROWS(A8R8G8B8, width * 4, true, true)
MIREL_FORMAT_ROWS(A8B8G8R8, width * 4, true, true)
MIREL_FORMAT_ROWS(R8G8B8A8, width * 4, true, true)
MIREL_FORMAT_ROWS(B8G8R8A8, width * 4, true, true)
MIREL_FORMAT_ROWS(R8G8B8, width * 3, true, true)
MIREL_FORMAT_ROWS(B8G8R8, width * 3, true, true)
MIREL_FORMAT_ROWS(R8G8B8_DWORD, paddedRow(width), true, true)
MIREL_FORMAT_ROWS(B8G8R8_DWORD, paddedRow(width), true, true)
MIREL_FORMAT_ROWS(A1R5G5B5, width * 2, false, true)
MIREL_FORMAT_ROWS(R5G6B5, width * 2, false, true)
MIREL_FORMAT_ROWS(A4R4G4B4, width * 2, false, true)
MIREL_FORMAT_ROWS(A8L8, width * 2, true, true)
MIREL_FORMAT_ROWS(A8R3G3B2, width * 2, false, true)
MIREL_FORMAT_ROWS(R3G3B2, width, false, true)
MIREL_FORMAT_ROWS(L8, width, true, true)
MIREL_FORMAT_ROWS(A8, width, true, true)
MIREL_FORMAT_ROWS(I8, width, true, true)
MIREL_FORMAT_ROWS(A4L4, width, false, true)

#undef MIREL_FORMAT_ROWS

// 32-bit layouts.
uint32_t A8R8G8B8::readPixel(const uint8_t*& p) {
    // Bytes 10 20 30 FF in hex become the colour FF302010.
    uint32_t c = pack(p[3], p[2], p[1], p[0]);
    p += 4;
    return c;
}
void A8R8G8B8::writePixel(uint8_t*& p, uint32_t c) {
    p[0] = blueOf(c), p[1] = greenOf(c), p[2] = redOf(c), p[3] = alphaOf(c);
    p += 4;
}

uint32_t A8B8G8R8::readPixel(const uint8_t*& p) {
    uint32_t c = pack(p[3], p[0], p[1], p[2]);
    p += 4;
    return c;
}
void A8B8G8R8::writePixel(uint8_t*& p, uint32_t c) {
    p[0] = redOf(c), p[1] = greenOf(c), p[2] = blueOf(c), p[3] = alphaOf(c);
    p += 4;
}

uint32_t R8G8B8A8::readPixel(const uint8_t*& p) {
    uint32_t c = pack(p[0], p[3], p[2], p[1]);
    p += 4;
    return c;
}
void R8G8B8A8::writePixel(uint8_t*& p, uint32_t c) {
    p[0] = alphaOf(c), p[1] = blueOf(c), p[2] = greenOf(c), p[3] = redOf(c);
    p += 4;
}

uint32_t B8G8R8A8::readPixel(const uint8_t*& p) {
    uint32_t c = pack(p[0], p[1], p[2], p[3]);
    p += 4;
    return c;
}
void B8G8R8A8::writePixel(uint8_t*& p, uint32_t c) {
    p[0] = alphaOf(c), p[1] = redOf(c), p[2] = greenOf(c), p[3] = blueOf(c);
    p += 4;
}

// 24-bit layouts; the padded ones leave their padding bytes alone.
uint32_t R8G8B8::readPixel(const uint8_t*& p) {
    // There is no stored alpha, so it is filled in as fully opaque; writing drops alpha without
    // blending it in.
    uint32_t c = OpaqueAlpha | pack(0, p[2], p[1], p[0]);
    p += 3;
    return c;
}
void R8G8B8::writePixel(uint8_t*& p, uint32_t c) {
    p[0] = blueOf(c), p[1] = greenOf(c), p[2] = redOf(c);
    p += 3;
}

uint32_t B8G8R8::readPixel(const uint8_t*& p) {
    uint32_t c = OpaqueAlpha | pack(0, p[0], p[1], p[2]);
    p += 3;
    return c;
}
void B8G8R8::writePixel(uint8_t*& p, uint32_t c) {
    p[0] = redOf(c), p[1] = greenOf(c), p[2] = blueOf(c);
    p += 3;
}

// The pixels match the unpadded layout, so its code is reused; only rowBytes differs. The
// qualified call avoids virtual dispatch.
uint32_t R8G8B8_DWORD::readPixel(const uint8_t*& p) { return formatR8G8B8.R8G8B8::readPixel(p); }
void R8G8B8_DWORD::writePixel(uint8_t*& p, uint32_t c) { formatR8G8B8.R8G8B8::writePixel(p, c); }

uint32_t B8G8R8_DWORD::readPixel(const uint8_t*& p) { return formatB8G8R8.B8G8R8::readPixel(p); }
void B8G8R8_DWORD::writePixel(uint8_t*& p, uint32_t c) { formatB8G8R8.B8G8R8::writePixel(p, c); }

// Packed 16- and 8-bit layouts keep the top bits of each channel. They are
// written only; reading them gives transparent black.
uint32_t A1R5G5B5::readPixel(const uint8_t*& p) {
    p += 2;
    return 0;
}
void A1R5G5B5::writePixel(uint8_t*& p, uint32_t c) {
    // Alpha shrinks to one bit, set from 128 upwards. Colour FFFF8040 becomes 8000 | 7C00 | 0200 |
    // 0008 = FE08, stored as bytes 08 FE. The shifts bind tighter than the | operators, so the
    // last term needs no brackets.
    store16(p, (alphaOf(c) >> 7) << 15 | (redOf(c) >> 3) << 10 | (greenOf(c) >> 3) << 5 | blueOf(c) >> 3);
}

uint32_t R5G6B5::readPixel(const uint8_t*& p) {
    p += 2;
    return 0;
}
void R5G6B5::writePixel(uint8_t*& p, uint32_t c) {
    // Green keeps six bits and alpha is lost: FFFF8040 becomes F800 | 0400 | 0008 = FC08.
    store16(p, (redOf(c) >> 3) << 11 | (greenOf(c) >> 2) << 5 | blueOf(c) >> 3);
}

uint32_t A4R4G4B4::readPixel(const uint8_t*& p) {
    p += 2;
    return 0;
}
void A4R4G4B4::writePixel(uint8_t*& p, uint32_t c) {
    store16(p, (alphaOf(c) >> 4) << 12 | (redOf(c) >> 4) << 8 | (greenOf(c) >> 4) << 4 | blueOf(c) >> 4);
}

uint32_t A8R3G3B2::readPixel(const uint8_t*& p) {
    p += 2;
    return 0;
}
void A8R3G3B2::writePixel(uint8_t*& p, uint32_t c) {
    // Red and green keep three bits and blue two: FFFF8040 gives E0 | 10 | 01 = F1, followed by
    // the full alpha byte.
    p[0] = static_cast<uint8_t>((redOf(c) >> 5) << 5 | (greenOf(c) >> 5) << 2 | blueOf(c) >> 6);
    p[1] = static_cast<uint8_t>(alphaOf(c));
    p += 2;
}

uint32_t R3G3B2::readPixel(const uint8_t*& p) {
    p += 1;
    return 0;
}
void R3G3B2::writePixel(uint8_t*& p, uint32_t c) {
    *p++ = static_cast<uint8_t>((redOf(c) >> 5) << 5 | (greenOf(c) >> 5) << 2 | blueOf(c) >> 6);
}

// Luminance, alpha and intensity.
uint32_t A8L8::readPixel(const uint8_t*& p) {
    uint32_t l = p[0];
    uint32_t c = pack(p[1], l, l, l);
    p += 2;
    return c;
}
void A8L8::writePixel(uint8_t*& p, uint32_t c) {
    p[0] = luminance(c), p[1] = static_cast<uint8_t>(alphaOf(c));
    p += 2;
}

uint32_t L8::readPixel(const uint8_t*& p) {
    uint32_t l = *p++;
    return OpaqueAlpha | pack(0, l, l, l);
}
void L8::writePixel(uint8_t*& p, uint32_t c) { *p++ = luminance(c); }

// Only alpha is stored, so the colour reads back as white.
uint32_t A8::readPixel(const uint8_t*& p) { return pack(*p++, 0xFF, 0xFF, 0xFF); }
void A8::writePixel(uint8_t*& p, uint32_t c) { *p++ = static_cast<uint8_t>(alphaOf(c)); }

// The one stored value fills alpha as well as the three colour channels, unlike L8, which reads as
// opaque.
uint32_t I8::readPixel(const uint8_t*& p) {
    uint32_t i = *p++;
    return pack(i, i, i, i);
}
// The byte comes from the colour channels alone; the source's alpha is ignored.
void I8::writePixel(uint8_t*& p, uint32_t c) { *p++ = luminance(c); }

uint32_t A4L4::readPixel(const uint8_t*& p) {
    p += 1;
    return 0;
}
// Alpha goes in the high four bits and luminance in the low four: white with alpha C0 is stored as
// CF.
void A4L4::writePixel(uint8_t*& p, uint32_t c) {
    *p++ = static_cast<uint8_t>((alphaOf(c) >> 4) << 4 | luminance(c) >> 4);
}

// Palette indices.
void P8::setPalette(const uint32_t* palette, int count) {
    // Keeps the pointer and not a copy, so the palette must outlive the reads made through it. A
    // null palette forces the count to 0, which makes every index read as transparent black
    // without touching the pointer.
    m_palette = palette;
    m_count = palette ? count : 0;
}

uint32_t P8::readPixel(const uint8_t*& p) {
    int index = *p++;
    // With a count of 16, index 15 is looked up and index 16 gives 0. A negative count fails the
    // test for every index.
    return index < m_count ? m_palette[index] : 0;
}
// Stores nothing, but still steps over the pixel to keep the pointer rule of the other formats.
void P8::writePixel(uint8_t*& p, uint32_t) { p += 1; }

void P8::readRow(uint32_t* colours, const uint8_t* image, int row, int width) {
    readRowWith(*this, colours, image, row, width);
}
void P8::writeRow(uint8_t*, const uint32_t*, int, int) {}

} // namespace mirel
