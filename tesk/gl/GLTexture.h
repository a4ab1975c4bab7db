#pragma once

// The texture as an OpenGL texture object.

#include "tesk/Texture.h"

namespace GLTesk {

class GLDevice;

// An OpenGL texture object. Sizes are powers of two (when the device asks for
// them) clamped to the device's maximum; formats OpenGL takes directly are
// stored as they are, every other one as code 2 (bytes R, G, B, A).
class GLTexture : public Tesk::Texture {
public:
    // Bit 8: the OpenGL calls.
    static int trace_mask;
    enum : int { TraceCalls = 8 };

    // alpha_mode: 0 full alpha, 1 one-bit alpha, anything else no alpha.
    GLTexture(GLDevice* device, int width, int height, int format, int alpha_mode);
    ~GLTexture() override;

    void bind(int unit) override;
    void unbind(int unit) override;
    Tesk::Status upload_data(const void* data, int x, int y, int width, int height, int level) override;

    unsigned int name() const { return m_name; }
    int alpha_mode() const { return m_alphaMode; }
    unsigned int pixel_format() const { return m_pixelFormat; }
    unsigned int internal_format() const { return m_internalFormat; }

private:
    int m_alphaMode;
    unsigned int m_name = 0;
    unsigned int m_pixelFormat = 0;    // of the data handed to OpenGL
    unsigned int m_internalFormat = 0; // asked of OpenGL for storage
    GLDevice* m_device;                // not owned
};

} // namespace GLTesk
