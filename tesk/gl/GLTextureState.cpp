// Per-unit texturing in OpenGL: unit selection, binding, wrap, filters and texture coordinate arrays.

#include "tesk/gl/GLTextureState.h"

#include <GL/gl.h>
#include <GL/glext.h>

#include "tesk/gl/GLDevice.h"
#include "tesk/gl/GLTexture.h"

namespace GLTesk {

namespace {

// Keeps per-unit texturing in step with OpenGL. Calls that change or query OpenGL state first go
// through select_unit, or select_client_unit for coordinate arrays, which switch OpenGL only when
// the cached unit number differs; the call then acts on the active unit. Wrap and filter belong to
// the texture object bound there, so set_texture has to come before set_wrap and set_filter. Code
// that switched units directly would leave the cached numbers stale. m_bound answers get_texture
// without asking OpenGL.
struct MinFilter {
    int filter;
    int mip;
    GLenum value;
};

// Each pair and each OpenGL value occurs once, so the same table serves min_filter and
// engine_min_filter.
const MinFilter MinFilters[] = {
    {Tesk::FilterNearest, Tesk::MipmapNone, GL_NEAREST},
    {Tesk::FilterLinear, Tesk::MipmapNone, GL_LINEAR},
    {Tesk::FilterNearest, Tesk::MipmapNearest, GL_NEAREST_MIPMAP_NEAREST},
    {Tesk::FilterLinear, Tesk::MipmapNearest, GL_LINEAR_MIPMAP_NEAREST},
    {Tesk::FilterNearest, Tesk::MipmapLinear, GL_NEAREST_MIPMAP_LINEAR},
    {Tesk::FilterLinear, Tesk::MipmapLinear, GL_LINEAR_MIPMAP_LINEAR},
};

// Any value other than WrapClamp repeats; in the other direction, a mode such as GL_CLAMP_TO_EDGE
// reads back as WrapRepeat.
GLenum gl_wrap(int wrap) { return wrap == Tesk::WrapClamp ? GL_CLAMP : GL_REPEAT; }
int engine_wrap(GLint value) { return value == GL_CLAMP ? Tesk::WrapClamp : Tesk::WrapRepeat; }

// The OpenGL device only ever holds textures it made itself.
GLuint texture_name(Tesk::Texture* texture) { return texture ? static_cast<GLTexture*>(texture)->name() : 0; }

} // namespace

unsigned int GLTextureState::min_filter(int filter, int mip) {
    // An unknown filter gives GL_LINEAR whatever the mipmap mode, while an unknown mode only drops
    // mipmapping: FilterNearest with such a mode still finds GL_NEAREST.
    if (filter != Tesk::FilterNearest && filter != Tesk::FilterLinear) return GL_LINEAR;
    if (mip != Tesk::MipmapNearest && mip != Tesk::MipmapLinear) mip = Tesk::MipmapNone;
    for (const MinFilter& f : MinFilters)
        if (f.filter == filter && f.mip == mip) return f.value;
    return GL_LINEAR;
}

void GLTextureState::engine_min_filter(int gl_value, int* filter, int* mip) {
    int found_filter = Tesk::FilterLinear, found_mip = Tesk::MipmapNone;
    for (const MinFilter& f : MinFilters) {
        if (static_cast<int>(f.value) != gl_value) continue;
        found_filter = f.filter;
        found_mip = f.mip;
        break;
    }
    if (filter) *filter = found_filter;
    if (mip) *mip = found_mip;
}

GLTextureState::GLTextureState(GLDevice* device) : m_device(device) {
    if (device->extension_present("GL_ARB_multitexture")) {
        GLint units = 1;
        // The OpenGL context must already be current here. The value starts at 1, so a query that
        // writes nothing still leaves one unit.
        glGetIntegerv(GL_MAX_TEXTURE_UNITS_ARB, &units);
        m_unitCount = units > 0 ? units : 1;
        m_activeTexture = reinterpret_cast<ActiveTextureFn>(device->get_proc_address("glActiveTextureARB"));
        m_clientActiveTexture = reinterpret_cast<ActiveTextureFn>(device->get_proc_address("glClientActiveTextureARB"));
    }
    // The trailing parentheses zero the array, so get_texture gives null for a unit until
    // set_texture fills it.
    m_bound = new Tesk::Texture*[m_unitCount]();
}

// Frees only the array; the textures it points to are not owned here.
GLTextureState::~GLTextureState() { delete[] m_bound; }

bool GLTextureState::select_unit(int unit) {
    if (!has_unit(unit)) return false;
    if (unit == m_activeUnit) return true;
    // Reached when the extension is listed but its entry point was not found: the unit already
    // active keeps working, every other one is refused.
    if (!m_activeTexture) return false;
    m_activeTexture(GL_TEXTURE0_ARB + unit - 1);
    m_activeUnit = unit;
    return true;
}

bool GLTextureState::select_client_unit(int unit) {
    if (!has_unit(unit)) return false;
    if (unit == m_activeClientUnit) return true;
    if (!m_clientActiveTexture) return false;
    m_clientActiveTexture(GL_TEXTURE0_ARB + unit - 1);
    m_activeClientUnit = unit;
    return true;
}

void GLTextureState::enable(int unit, bool on) {
    if (!select_unit(unit)) return;
    if (on)
        glEnable(GL_TEXTURE_2D);
    else
        glDisable(GL_TEXTURE_2D);
}

void GLTextureState::set_texture(int unit, Tesk::Texture* texture) {
    if (!select_unit(unit)) return;
    glBindTexture(GL_TEXTURE_2D, texture_name(texture));
    m_bound[unit - 1] = texture;
}

void GLTextureState::set_wrap(int unit, int s, int t) {
    if (!select_unit(unit)) return;
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, static_cast<GLint>(gl_wrap(s)));
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, static_cast<GLint>(gl_wrap(t)));
}

void GLTextureState::set_filter(int unit, int min, int mag, int mip) {
    if (!select_unit(unit)) return;
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, static_cast<GLint>(min_filter(min, mip)));
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, mag == Tesk::FilterNearest ? GL_NEAREST : GL_LINEAR);
}

bool GLTextureState::is_enabled(int unit) { return select_unit(unit); }

Tesk::Texture* GLTextureState::get_texture(int unit) { return has_unit(unit) ? m_bound[unit - 1] : nullptr; }

void GLTextureState::get_wrap(int unit, int* s, int* t) {
    if (!select_unit(unit)) return;
    GLint value = 0;
    glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, &value);
    if (s) *s = engine_wrap(value);
    glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, &value);
    if (t) *t = engine_wrap(value);
}

void GLTextureState::get_filter(int unit, int* min, int* mag, int* mip) {
    if (!select_unit(unit)) return;
    GLint value = 0;
    glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, &value);
    engine_min_filter(value, min, mip);
    glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, &value);
    if (mag) *mag = value == GL_NEAREST ? Tesk::FilterNearest : Tesk::FilterLinear;
}

void GLTextureState::set_texcoord_array(int unit, int size, int stride, const void* pointer) {
    if (!select_client_unit(unit)) return;
    // With no buffer object bound, OpenGL keeps this address and not a copy, so the memory must
    // stay valid until the draws are done.
    glTexCoordPointer(size, GL_FLOAT, stride, pointer);
    glEnableClientState(GL_TEXTURE_COORD_ARRAY);
}

void GLTextureState::disable_texcoord_array(int unit) {
    if (!select_client_unit(unit)) return;
    glDisableClientState(GL_TEXTURE_COORD_ARRAY);
}

} // namespace GLTesk
