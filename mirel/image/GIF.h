#pragma once

// The GIF image reader.

#include <cstdint>

#include "mirel/image/Image.h"

namespace mirel {

// GIF 87a and 89a: the first image of the file, LZW-coded palette indices.
class GIF : public Image {
public:
    GIF() = default;
    ~GIF() override;

protected:
    void readHeader() override;
    void readPixels(uint8_t* buffer, int format) override;

private:
    void readTable(uint8_t*& table, int& size, int packed);
    void decode(uint8_t* out, int pixels);

    uint8_t* m_globalTable = nullptr;
    int m_globalSize = 0;
    uint8_t* m_localTable = nullptr;
    int m_localSize = 0;
    bool m_interlaced = false;
};

} // namespace mirel
