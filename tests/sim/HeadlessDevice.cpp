// The headless device's textures and transforms.

#include "tests/sim/HeadlessDevice.h"

#include <cstring>

HeadlessTexture::HeadlessTexture(int width, int height, int format) {
    // The texture size equals the requested size, with no rounding up or padding.
    m_width = m_textureWidth = width;
    m_height = m_textureHeight = height;
    m_format = m_effectiveFormat = format;
}

void HeadlessTransform::apply(const float* matrix, bool is_model) {
    // Copies all 16 floats, so matrix must hold that many; a non-model matrix leaves last_model
    // unchanged.
    if (is_model) std::memcpy(last_model, matrix, sizeof last_model);
}
