// The OpenGL device's open, clears, buffers, draws, factories and extension queries.

#include "tesk/gl/GLDevice.h"

#include <cstring>
#include <new>

#include <GL/gl.h>

#include "tesk/gl/GLArrays.h"
#include "tesk/gl/GLIndexBuffer.h"
#include "tesk/gl/GLProjection.h"
#include "tesk/gl/GLStates.h"
#include "tesk/gl/GLTexture.h"
#include "tesk/gl/GLTextureState.h"
#include "tesk/gl/GLTransform.h"
#include "tesk/gl/GLVertexBuffer.h"
#include "tesk/Trace.h"

namespace GLTesk {

// Carries out the engine's device interface with OpenGL's fixed-function calls and leaves the
// window, context and input to the platform object. A mode call stores the settings that open()
// passes to the platform; once the context exists, open() builds the render states. In a frame,
// set_vertex_buffer() points the client arrays at a buffer, draw() reads through them, and
// update() shows the result and takes in events. The array mask links these steps, telling
// default_attributes() which values no array supplies, while m_live keeps resizing and fullscreen
// switching to an open device.
int GLDevice::trace_mask = 0;

bool token_listed(const char* list, const char* name) {
    // The list may be null, since glGetString returns null when it has no string to give. An empty
    // name is refused here, so the empty token left by trailing spaces can never match.
    if (!list || !name || !*name) return false;
    size_t length = std::strlen(name);
    const char* p = list;
    while (*p) {
        while (*p == ' ') ++p;
        const char* end = p;
        while (*end && *end != ' ') ++end;
        // Comparing the lengths first stops a name from matching a longer one that begins with it:
        // "GL_EXT_texture" is not found in "GL_EXT_texture3D".
        if (static_cast<size_t>(end - p) == length && std::memcmp(p, name, length) == 0) return true;
        p = end;
    }
    return false;
}

GLDevice::GLDevice(std::unique_ptr<GLPlatform> platform) : m_platform(std::move(platform)) {}

GLDevice::~GLDevice() {
    // Also after a failed open, which may have left a window or a switched
    // video mode behind: the owner only destroys the device then.
    close();
    // These are still null when open() failed or was never called, and deleting null does nothing.
    // The platform is a member, so it is destroyed only after this body has finished.
    delete m_depthTest;
    delete m_alphaTest;
    delete m_stencil;
    delete m_blend;
    delete m_fog;
    delete m_material;
    delete m_cull;
    delete m_texture;
}

Tesk::Status GLDevice::mode(int width, int height, bool fullscreen, int depth) {
    Tesk::trace(trace_mask, 1, "Tesk::GLDevice(%x)::mode(%d, %d, %d, %d)\n", Tesk::trace_id(this), width, height,
                fullscreen, depth);
    // A refused mode leaves the settings of the last accepted one in place.
    Tesk::Status status = m_platform->check_mode(width, height, fullscreen, depth);
    if (status != Tesk::Ok) return status;
    keep_mode(width, height, fullscreen, depth);
    return Tesk::Ok;
}

void GLDevice::keep_mode(int width, int height, bool fullscreen, int depth) {
    m_width = width;
    m_height = height;
    m_fullscreen = fullscreen;
    m_depth = depth;
    // Because of this reset, set_stencil_bits() takes effect only when called after the mode is
    // set and before open().
    m_stencilBits = 0;
}

Tesk::Status GLDevice::open() {
    // On failure this returns before any OpenGL call, as there may be no context. The state
    // pointers and m_live are left untouched.
    Tesk::Status status = m_platform->open(m_title, m_width, m_height, m_fullscreen, m_depth, m_stencilBits);
    if (status != Tesk::Ok) return status;

    GLint max_size = 0;
    glGetIntegerv(GL_MAX_TEXTURE_SIZE, &max_size);
    m_maxTextureSize = max_size;
    m_pow2Textures = true;
    m_squareTextures = false;

    glEnable(GL_TEXTURE_2D);
    glEnable(GL_DEPTH_TEST);

    // On a new device the state accessors return null until this point, so callers must fetch the
    // states after a successful open().
    m_depthTest = new GLDepthTestState(this);
    m_alphaTest = new GLAlphaTestState(this);
    m_stencil = new GLStencilState(this);
    m_blend = new GLBlendState(this);
    m_fog = new GLFogState(this);
    m_material = new GLMaterialState(this);
    m_cull = new GLCullState(this);
    m_texture = new GLTextureState(this);

    m_opened = true;
    m_live = true;
    // Records the starting size without calling glViewport, because OpenGL sets the first viewport
    // to the window's size when the context is attached. follow_drawable() then acts only on later
    // changes.
    m_platform->drawable_size(m_viewWidth, m_viewHeight);
    return Tesk::Ok;
}

void GLDevice::close() {
    // Cleared first, so that update() and the fullscreen calls no longer treat the context as
    // current.
    m_live = false;
    m_platform->close(m_fullscreen);
}

void GLDevice::set_window_class(const char* name, const char* class_name) {
    m_platform->set_window_class(name, class_name);
}

void GLDevice::set_icons(const Tesk::IconImage* icons, int count) { m_platform->set_icons(icons, count); }

Tesk::Status GLDevice::desktop_fullscreen_mode(int width, int height, int depth) {
    Tesk::Status status = m_platform->prepare_desktop_fullscreen(width, height);
    if (status != Tesk::Ok) return status;
    // No display mode is switched, so none is restored on close.
    keep_mode(width, height, false, depth);
    return Tesk::Ok;
}

Tesk::Status GLDevice::toggle_fullscreen() {
    if (!m_live) return Tesk::InvalidOperation;
    Tesk::Status status = m_platform->toggle_fullscreen();
    // Out of a switched mode, the desktop has its own back already.
    if (status == Tesk::Ok && !m_platform->fullscreen_now()) m_fullscreen = false;
    return status;
}

bool GLDevice::fullscreen_now() { return m_live && m_platform->fullscreen_now(); }

// Only the numbers move: a resize costs one glViewport and no allocation.
void GLDevice::follow_drawable() {
    int width = 0, height = 0;
    m_platform->drawable_size(width, height);
    if (width == m_viewWidth && height == m_viewHeight) return;
    // A drawable without area, such as a minimised window may report, keeps the last size and
    // viewport. Coming back at the old size then needs no call at all.
    if (width <= 0 || height <= 0) return;
    m_viewWidth = width;
    m_viewHeight = height;
    glViewport(0, 0, width, height);
}

bool GLDevice::running() { return !m_platform->closed(); }

Tesk::Status GLDevice::update() {
    // The finished frame is shown before events are handled, and not at all once the window is
    // closed. The size and the pressed keys are read after the events, so the next frame sees both
    // up to date.
    if (running()) swap_buffers();
    m_platform->pump_events();
    if (m_live) follow_drawable();
    m_pressed = m_platform->pressed_keys();
    return Tesk::Ok;
}

void GLDevice::swap_buffers() { m_platform->swap(); }

bool GLDevice::key_down(int key) { return m_platform->key_held(key); }
int GLDevice::mouse_x() { return m_platform->pointer_x(); }
int GLDevice::mouse_y() { return m_platform->pointer_y(); }
int GLDevice::mouse_buttons() { return m_platform->buttons(); }

void GLDevice::set_stencil_bits(int bits) { m_stencilBits = bits; }
void GLDevice::clear_color(float r, float g, float b, float a) { glClearColor(r, g, b, a); }
void GLDevice::clear_depth(float z) { glClearDepth(static_cast<double>(z)); }
void GLDevice::clear_stencil(int s) { glClearStencil(s); }

void GLDevice::clear(int flags) {
    // The engine's bits differ from OpenGL's and are translated one by one; ClearColor |
    // ClearDepth, which is 3, clears those two buffers. Other bits are ignored, and with no known
    // bit glClear is not called.
    GLbitfield mask = 0;
    if (flags & Tesk::ClearColor) mask |= GL_COLOR_BUFFER_BIT;
    if (flags & Tesk::ClearDepth) mask |= GL_DEPTH_BUFFER_BIT;
    if (flags & Tesk::ClearStencil) mask |= GL_STENCIL_BUFFER_BIT;
    if (mask) glClear(mask);
}

// The device only ever holds vertex buffers it made itself.
void GLDevice::set_vertex_buffer(Tesk::VertexBuffer* buffer) {
    // A null buffer changes nothing: the arrays set before it stay in force. Turning them off is
    // the work of reset_vertex_buffer().
    if (!buffer) return;
    GLVertexBuffer* vertices = static_cast<GLVertexBuffer*>(buffer);
    const Tesk::VertexFormat& format = vertices->format();
    GLsizei stride = format.stride;
    // The gl*Pointer calls below store addresses and copy no vertices; the data is read at draw
    // time. The memory must therefore stay in place until the last draw from it. Each attribute
    // starts at this base plus its offset, and one stride serves them all.
    unsigned char* base = static_cast<unsigned char*>(vertices->lock());
    vertices->m_lockedData = base;
    if (format.has(Tesk::SlotPosition)) {
        glVertexPointer(format.components[Tesk::SlotPosition], GL_FLOAT, stride,
                        base + format.offsets[Tesk::SlotPosition]);
        glEnableClientState(GL_VERTEX_ARRAY);
        // Bits are only added in this method. An attribute missing from this format keeps the
        // array of an earlier buffer unless reset_vertex_buffer() was called in between.
        m_arrayMask |= ArrayVertex;
    }
    if (format.has(Tesk::SlotNormal)) {
        glNormalPointer(GL_FLOAT, stride, base + format.offsets[Tesk::SlotNormal]);
        glEnableClientState(GL_NORMAL_ARRAY);
        m_arrayMask |= ArrayNormal;
    }
    if (format.has(Tesk::SlotColor) || format.has(Tesk::SlotColorBytes)) {
        // Float colours win when a format has both kinds. OpenGL scales unsigned byte colours to
        // the range 0 to 1, so 255 means full intensity.
        if (format.has(Tesk::SlotColor))
            glColorPointer(format.components[Tesk::SlotColor], GL_FLOAT, stride,
                           base + format.offsets[Tesk::SlotColor]);
        else
            glColorPointer(format.components[Tesk::SlotColorBytes], GL_UNSIGNED_BYTE, stride,
                           base + format.offsets[Tesk::SlotColorBytes]);
        glEnableClientState(GL_COLOR_ARRAY);
        m_arrayMask |= ArrayColor;
    }
    // The texture state owns the selection of the texture unit, so the array is set through it.
    // Before open() it is null and the coordinates are skipped.
    if (format.has(Tesk::SlotTexCoord) && m_texture) {
        m_texture->set_texcoord_array(1, format.components[Tesk::SlotTexCoord], stride,
                                      base + format.offsets[Tesk::SlotTexCoord]);
        m_arrayMask |= ArrayTexCoord;
    }
    vertices->m_lockedData = nullptr;
    vertices->unlock();
}

void GLDevice::reset_vertex_buffer() {
    glDisableClientState(GL_VERTEX_ARRAY);
    glDisableClientState(GL_COLOR_ARRAY);
    glDisableClientState(GL_NORMAL_ARRAY);
    glDisableClientState(GL_TEXTURE_COORD_ARRAY);
    // With the mask empty, default_attributes() supplies both colour and texture coordinate again.
    m_arrayMask = 0;
}

void GLDevice::default_attributes() {
    // OpenGL leaves the current colour undefined after a draw that used a colour array. Setting
    // white before a draw without one keeps earlier colours from tinting it.
    if (!(m_arrayMask & ArrayColor)) glColor4f(1, 1, 1, 1);
    if (!(m_arrayMask & ArrayTexCoord)) glTexCoord4f(0, 0, 0, 1);
}

void GLDevice::draw(int type, int first, int count) {
    default_attributes();
    GLenum mode = 0;
    // The count is in primitives but first is in vertices: draw(Triangles, 6, 2) draws the 6
    // vertices from index 6 on.
    int vertices = vertex_count(type, count);
    if (!primitive_mode(type, &mode) || vertices <= 0) return;
    glDrawArrays(mode, first, vertices);
}

// A size that is negative or does not fit gives no buffer, rather than one
// over a wrapped allocation.
Tesk::VertexBuffer* GLDevice::create_vertex_buffer(const Tesk::VertexFormat& format, int count) {
    if (GLVertexBuffer::byte_size(format, count) < 0) return nullptr;
    GLVertexBuffer* buffer = new (std::nothrow) GLVertexBuffer(this, format, count);
    // The constructor cannot report a failed allocation, so a null lock() is taken as the sign of
    // one, and the caller gets null instead of an unusable buffer.
    if (buffer && !buffer->lock()) {
        delete buffer;
        return nullptr;
    }
    return buffer;
}

Tesk::VertexBuffer* GLDevice::create_vertex_buffer(const Tesk::VertexFormat& format, int count, void* memory) {
    if (GLVertexBuffer::byte_size(format, count) < 0) return nullptr;
    // No lock test is needed here, as the storage is the caller's and already exists.
    return new (std::nothrow) GLVertexBuffer(this, format, count, memory);
}

Tesk::IndexBuffer* GLDevice::create_index_buffer(int index_type, int count) {
    // Checked before construction, so a negative or too large count never reaches the allocation.
    if (GLIndexBuffer::byte_size(index_type, count) < 0) return nullptr;
    GLIndexBuffer* buffer = new (std::nothrow) GLIndexBuffer(this, index_type, count);
    if (buffer && !buffer->lock()) {
        delete buffer;
        return nullptr;
    }
    return buffer;
}

Tesk::Texture* GLDevice::create_texture(int width, int height, int format, int alpha_mode) {
    // Plain new throws when memory runs out, unlike the buffer factories, which return null.
    return new GLTexture(this, width, height, format, alpha_mode);
}

Tesk::Projection* GLDevice::create_projection() {
    GLProjection* projection = new GLProjection;
    projection->orthographic(-1, 1, 1, -1, -1, 1);
    return projection;
}

Tesk::Transform* GLDevice::create_transform() { return new GLTransform(this); }

// The device owns the states returned here and below and deletes them in its destructor; callers
// must not delete them or use them afterwards.
Tesk::DepthTestState* GLDevice::depth_test_state() { return m_depthTest; }
Tesk::AlphaTestState* GLDevice::alpha_test_state() { return m_alphaTest; }
Tesk::StencilState* GLDevice::stencil_state() { return m_stencil; }
Tesk::BlendState* GLDevice::blend_state() { return m_blend; }
Tesk::FogState* GLDevice::fog_state() { return m_fog; }
Tesk::MaterialState* GLDevice::material_state() { return m_material; }
Tesk::CullState* GLDevice::cull_state() { return m_cull; }
Tesk::TextureState* GLDevice::texture_state() { return m_texture; }

bool GLDevice::extension_present(const char* name) {
    Tesk::trace(trace_mask, 1, "Tesk::GLDevice(%x)::extension_present(\"%s\")\n", Tesk::trace_id(this),
                name ? name : "");
    // Tokens are separated by spaces, so a name containing one could not match and is refused
    // before OpenGL is asked.
    if (!name || !*name || std::strchr(name, ' ')) return false;
    const char* extensions = reinterpret_cast<const char*>(glGetString(GL_EXTENSIONS));
    return token_listed(extensions, name);
}

void* GLDevice::get_proc_address(const char* name) { return m_platform->get_proc_address(name); }

Tesk::Status GLDevice::error_status(unsigned int gl_error) {
    switch (gl_error) {
    case GL_NO_ERROR: return Tesk::Ok;
    case GL_OUT_OF_MEMORY: return Tesk::OutOfMemory;
    case GL_INVALID_ENUM: return Tesk::InvalidEnum;
    case GL_INVALID_VALUE: return Tesk::OutOfRange;
    case GL_INVALID_OPERATION: return Tesk::InvalidOperation;
    case GL_STACK_OVERFLOW: return Tesk::StackOverflow;
    case GL_STACK_UNDERFLOW: return Tesk::StackUnderflow;
    // Codes without a counterpart above still count as errors and are never reported as Ok.
    default: return Tesk::Unspecified;
    }
}

} // namespace GLTesk
