#pragma once

// Converts and resizes blocks of pixels between the pixel formats.

#include <cstdint>

#include "mirel/image/PixelFormat.h"

namespace mirel {

// Converts a block of pixels from a source format and size into a destination
// format and size, resampling when the sizes differ: a box filter when either
// axis shrinks by a factor of at least one, bilinear otherwise.
class PixelConverter {
public:
    PixelConverter() = default;
    ~PixelConverter();
    PixelConverter(const PixelConverter&) = delete;
    PixelConverter& operator=(const PixelConverter&) = delete;

    // Codes 1 to 18; anything else (P8 included, which needs its palette)
    // leaves the source unset.
    void setSourceFormat(int code);
    // Codes 1 to 18, or 19 for a same-size P8 copy; anything else unsets it.
    void setDestinationFormat(int code);
    // Makes the source P8 reading through this palette of internal colours.
    // Indices at or beyond count read as transparent black.
    void setSourcePalette(const uint32_t* palette, int count);
    // Replaces the reusable row buffer with one of that many pixels.
    void reserveRowBuffer(int pixels);

    // Allocates (new[]) a width x height block in the destination format from
    // a sourceWidth x sourceHeight block in the source format; the caller owns
    // the result.
    void convert(uint8_t** result, int width, int height, const uint8_t* source, int sourceWidth, int sourceHeight);
    // Same size, into the caller's buffer of rowBytes(width) x height bytes.
    void convert(uint8_t* destination, const uint8_t* source, int width, int height);

    ConverterFormat* sourceFormat() const { return m_source; }
    ConverterFormat* destinationFormat() const { return m_destination; }

private:
    void checkFormats(bool sameFormat) const;
    void convertRows(uint8_t* destination, const uint8_t* source, int width, int height);
    void resample(uint8_t* destination, int width, int height, const uint8_t* source, int sourceWidth,
                  int sourceHeight);

    ConverterFormat* m_source = nullptr;
    ConverterFormat* m_destination = nullptr;
    uint32_t* m_rowBuffer = nullptr;
    int m_rowCapacity = 0;
};

} // namespace mirel
