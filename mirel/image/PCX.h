#pragma once

// The PCX image reader.

#include <cstdint>

#include "mirel/image/Image.h"

namespace mirel {

// PCX with one 8-bit plane, run-length coded, and the 256-colour palette at
// the end of the file.
class PCX : public Image {
public:
    PCX() = default;
    ~PCX() override = default;

protected:
    void readHeader() override;
    void readPixels(uint8_t* buffer, int format) override;

private:
    void decodeRuns(uint8_t* out, int64_t count);

    int m_stride = 0; // bytes of one stored row
};

} // namespace mirel
