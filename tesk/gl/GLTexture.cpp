// OpenGL texture objects: sizes, formats and level uploads.

#include "tesk/gl/GLTexture.h"

#include <GL/gl.h>
#include <GL/glext.h>

#include "tesk/RenderStates.h"
#include "tesk/Trace.h"
#include "tesk/gl/GLDevice.h"

namespace {

// How one engine format code maps to OpenGL: the layout of the incoming bytes and the two storage
// formats the constructor chooses between.
struct DirectFormat {
    int code;
    GLenum pixel_format;
    GLenum internal_format; // with alpha, where the format has it
    // Storage when the alpha mode drops alpha. The incoming data keeps its layout, so code 2 still
    // supplies four bytes a pixel. Codes 12, 16 and 17 repeat the first format and so ignore the
    // mode.
    GLenum internal_no_alpha;
};

// Formats OpenGL takes as they are; the rest is converted to code 2.
const DirectFormat DirectFormats[] = {
    {1, GL_BGRA, GL_RGBA8, GL_RGB8},
    {2, GL_RGBA, GL_RGBA8, GL_RGB8},
    {5, GL_BGR, GL_RGB8, GL_RGB8},
    {6, GL_RGB, GL_RGB8, GL_RGB8},
    {12, GL_LUMINANCE_ALPHA, GL_LUMINANCE8_ALPHA8, GL_LUMINANCE8_ALPHA8},
    {15, GL_LUMINANCE, GL_LUMINANCE8, GL_LUMINANCE8},
    {16, GL_ALPHA, GL_ALPHA8, GL_ALPHA8},
    // GL_INTENSITY is a storage format only; OpenGL refuses it for the data
    // and the one-byte values go up as luminance instead.
    {17, GL_LUMINANCE, GL_INTENSITY8, GL_INTENSITY8},
};
constexpr int StoredFallback = 2;

// Rounds up by doubling: 100 gives 128, 64 stays 64, and zero or negative gives 1. The shift stops
// at 1 << 30, as one more would overflow an int.
int power_of_two_at_least(int v) {
    int p = 1;
    while (p < v && p < (1 << 30)) p <<= 1;
    return p;
}

} // namespace

namespace GLTesk {

int GLTexture::trace_mask = 0;

// Creates the texture name and settles formats and sizes, but gives the texture no storage; that
// comes with upload_data(). Needs a current context.
GLTexture::GLTexture(GLDevice* device, int width, int height, int format, int alpha_mode)
    : m_alphaMode(alpha_mode), m_device(device) {
    m_width = width;
    m_height = height;
    m_format = format;
    Tesk::trace(trace_mask, TraceCalls, "Tesk::GLTexture(%x)::GLTexture() - glGenTextures()\n", Tesk::trace_id(this));
    GLuint name = 0;
    glGenTextures(1, &name);
    m_name = name;

    // Start from the fallback, which stands when no table entry matches: data must then arrive as
    // RGBA bytes, whatever format was asked for.
    m_effectiveFormat = StoredFallback;
    m_pixelFormat = GL_RGBA;
    bool keeps_alpha = alpha_mode == 0 || alpha_mode == 1;
    m_internalFormat = keeps_alpha ? GL_RGBA8 : GL_RGB8;
    for (const DirectFormat& f : DirectFormats) {
        if (f.code != format) continue;
        m_effectiveFormat = format;
        m_pixelFormat = f.pixel_format;
        m_internalFormat = keeps_alpha ? f.internal_format : f.internal_no_alpha;
        break;
    }

    bool pow2 = device->pow2_textures();
    auto sized = [pow2](int v) { return pow2 ? power_of_two_at_least(v) : v; };
    // A square texture takes the larger side before rounding. An image of 300 x 200 becomes 512 x
    // 512 with both limits, 512 x 256 with powers of two only, and stays 300 x 200 with neither.
    if (device->square_textures()) {
        m_textureWidth = m_textureHeight = sized(width > height ? width : height);
    } else {
        m_textureWidth = sized(width);
        m_textureHeight = sized(height);
    }
    int max = device->max_texture_size();
    // Clamped last, so the texture may end up smaller than the image: with a maximum of 256, the
    // 512 x 256 above becomes 256 x 256.
    if (m_textureWidth > max) m_textureWidth = max;
    if (m_textureHeight > max) m_textureHeight = max;
}

GLTexture::~GLTexture() {
    GLuint name = m_name;
    glDeleteTextures(1, &name);
}

// Goes through the device's texture state rather than calling glBindTexture here.
void GLTexture::bind(int unit) { m_device->texture_state()->set_texture(unit, this); }

void GLTexture::unbind(int unit) { m_device->texture_state()->set_texture(unit, nullptr); }

// Uploads one rectangle of a mipmap level, in m_pixelFormat with one byte per component. The
// active unit's texture binding and the unpack alignment are put back afterwards.
Tesk::Status GLTexture::upload_data(const void* data, int x, int y, int width, int height, int level) {
    GLint previous = 0;
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &previous);
    glBindTexture(GL_TEXTURE_2D, m_name);

    int shift = level > 0 ? level : 0;
    // Past the end of the mipmap chain there is nothing to upload, which counts as success. For 64
    // x 16, level 6 shifts to 1 and 0 and goes on; level 7 shifts to 0 and 0 and stops here.
    if ((m_textureWidth >> shift) == 0 && (m_textureHeight >> shift) == 0) {
        glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(previous));
        return Tesk::Ok;
    }
    int w = level_size(m_textureWidth, level);
    int h = level_size(m_textureHeight, level);

    // Rows come without gaps whatever the pixel size; OpenGL's default
    // expects them padded to 4 bytes.
    GLint alignment = 4;
    glGetIntegerv(GL_UNPACK_ALIGNMENT, &alignment);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    // A rectangle of the full level size defines the level anew, ignoring x and y. Anything
    // smaller only updates part of it, which OpenGL accepts only if the level was defined before.
    // When w x h is 128 x 128, a 128 x 128 upload creates the storage and a 64 x 64 one needs it
    // to exist.
    if (width == w && height == h) {
        Tesk::trace(trace_mask, TraceCalls,
                    "Tesk::GLTexture(%x)::upload_data() - glTexImage2D(GL_TEXTURE_2D, %d, %d, %d, %d, 0, %d, "
                    "GL_UNSIGNED_BYTE, %x)\n",
                    Tesk::trace_id(this), level, m_internalFormat, width, height, m_pixelFormat, Tesk::trace_id(data));
        glTexImage2D(GL_TEXTURE_2D, level, static_cast<GLint>(m_internalFormat), width, height, 0, m_pixelFormat,
                     GL_UNSIGNED_BYTE, data);
    } else {
        Tesk::trace(trace_mask, TraceCalls,
                    "Tesk::GLTexture(%x)::upload_data() - glTexSubImage2D(GL_TEXTURE_2D, %d, %d, %d, %d, %d, "
                    "GL_UNSIGNED_BYTE, %x)\n",
                    Tesk::trace_id(this), level, x, y, width, height, m_pixelFormat);
        glTexSubImage2D(GL_TEXTURE_2D, level, x, y, width, height, m_pixelFormat, GL_UNSIGNED_BYTE, data);
    }
    // Read before the state is restored, so that the status returned does not take in errors from
    // the restoring calls.
    GLenum err = glGetError();
    glPixelStorei(GL_UNPACK_ALIGNMENT, alignment);
    if (static_cast<GLuint>(previous) != m_name) glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(previous));
    return GLDevice::error_status(err);
}

} // namespace GLTesk
