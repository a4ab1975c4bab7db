#pragma once

// The engine's texture interface and its upload operations.

#include "tesk/Status.h"

namespace Tesk {

// A texture made by the device for images of one size and pixel format. The
// upload operations convert and resize the caller's pixels to what the
// texture stores and hand each level to upload_data, the device's part.
class Texture {
public:
    // Bit 1: the upload lines.
    static int trace_mask;
    enum : int { TraceUpload = 1 };

    virtual ~Texture();
    virtual void bind(int unit) = 0;
    virtual void unbind(int unit) = 0;
    // Kept free in the table of operations; does nothing.
    virtual void reserved() {}
    // Defines (the size of the whole level) or updates (anything smaller) a
    // rectangle of one level from data in the stored format.
    virtual Status upload_data(const void* data, int x, int y, int width, int height, int level) = 0;

    // Levels first_level to last_level, each resampled from the full-size
    // image; stops after the level where either side reaches 1.
    Status upload(const void* pixels, int first_level, int last_level);
    // One level from an image of the given size.
    Status upload(const void* pixels, int width, int height, int level);
    // A rectangle given in image coordinates, pixels being width x height.
    Status upload(const void* pixels, int x, int y, int width, int height, int level);

    int width() const { return m_width; }
    int height() const { return m_height; }
    int texture_width() const { return m_textureWidth; }
    int texture_height() const { return m_textureHeight; }
    int format() const { return m_format; }
    int effective_format() const { return m_effectiveFormat; }

protected:
    Texture() = default;
    // The size of a level: the level-0 size shifted down, never below 1.
    static int level_size(int size, int level);
    Texture(const Texture&) = delete;
    Texture& operator=(const Texture&) = delete;

    int m_width = 0; // of the images the caller uploads
    int m_height = 0;
    int m_textureWidth = 0; // of level 0 as stored
    int m_textureHeight = 0;
    int m_format = 0;          // pixel format code of the caller's images
    int m_effectiveFormat = 0; // pixel format code stored
};

} // namespace Tesk
