#pragma once

// The TGA image reader and writer.

#include <cstdint>

#include "mirel/core/DataSink.h"
#include "mirel/image/Image.h"

namespace mirel {

// Uncompressed TGA: colour-mapped 8-bit, and true colour 24- and 32-bit with
// the origin at the bottom left.
class TGA : public Image {
public:
    TGA() = default;
    ~TGA() override = default;

    // Writes a loaded image as an uncompressed TGA: colour-mapped when it was
    // loaded as P8, 24-bit for the formats without alpha, 32-bit otherwise.
    static void save(DataSink& sink, Image& image);

protected:
    void readHeader() override;
    void readPixels(uint8_t* buffer, int format) override;

private:
    int m_mapLength = 0;
    int m_mapFirst = 0;
    int m_mapEntryBits = 0;
    bool m_skipMap = false; // a colour map in front of true-colour pixels
};

} // namespace mirel
