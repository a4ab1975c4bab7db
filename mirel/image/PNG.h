#pragma once

// The PNG image reader.

#include <cstdint>

#include "mirel/image/Image.h"

namespace mirel {

// PNG with 8 bits per sample and no interlacing, in the colour types grey,
// RGB, palette, grey with alpha and RGB with alpha. Chunk CRCs are read and
// not checked; gamma and colour keys are read and not applied.
class PNG : public Image {
public:
    PNG() = default;
    ~PNG() override = default;

protected:
    void readHeader() override;
    void readPixels(uint8_t* buffer, int format) override;

private:
    void readChunk();
    void readImageData(int length);
    void readPalette(int length);
    void readTransparency(int length);
    void readGamma(int length);
    void unfilter();

    bool m_imageDataSeen = false;
    bool m_moreChunks = false;
    uint8_t* m_output = nullptr;
    bool m_paletteSeen = false;
    int m_bytesPerPixel = 1;
    bool m_lastWasImageData = false; // the chunk before was IDAT
};

} // namespace mirel
