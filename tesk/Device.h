#pragma once

// The engine's device interfaces: the base device, the 3D device and the frame-buffer device.

#include "tesk/PressedKeys.h"
#include "tesk/Status.h"
#include "tesk/Types.h"
#include "tesk/VertexBuffer.h"

namespace Tesk {

class IndexBuffer;
class Texture;
class Projection;
class Transform;
class DepthTestState;
class AlphaTestState;
class StencilState;
class BlendState;
class FogState;
class MaterialState;
class CullState;
class TextureState;

// One picture of the window's icon: width x height pixels as bytes R, G, B, A
// (straight alpha), rows from the top.
struct IconImage {
    int width;
    int height;
    const unsigned char* rgba;
};

// Root of all devices: a display with a window or a full-screen mode, its
// events and its input state. The order of the virtual operations is fixed.
class Device {
public:
    Device() = default;
    virtual ~Device();
    Device(const Device&) = delete;
    Device& operator=(const Device&) = delete;

    virtual Status mode(int width, int height, bool fullscreen, int depth) = 0;
    virtual Status open() = 0;
    virtual void close() {}
    virtual bool running() { return false; }
    virtual int reserved1() { return 0; }
    virtual int reserved2() { return 0; }
    // Shows the finished frame, then takes in the pending window events.
    virtual Status update() = 0;
    virtual bool key_down(int key) = 0;
    virtual int mouse_x() = 0;
    virtual int mouse_y() = 0;
    virtual int mouse_buttons() = 0;
    // Stores each result whose out-parameter is given.
    virtual void get_mouse(int* x, int* y, int* buttons);

    // Whether the key went down during the last update(), also when it was
    // let go again before update() returned. Not virtual: a device fills
    // m_pressed in its update().
    bool key_pressed(int key) const { return m_pressed.has(static_cast<uint32_t>(key)); }
    const PressedKeys& pressed_keys() const { return m_pressed; }

    // Keeps a private copy of the title and returns it.
    const char* set_title(const char* text);
    const char* title() const { return m_title; }

    int width() const { return m_width; }
    int height() const { return m_height; }
    bool fullscreen() const { return m_fullscreen; }
    bool opened() const { return m_opened; }

protected:
    char* m_title = nullptr;
    int m_width = -1;
    int m_height = -1;
    bool m_fullscreen = false;
    bool m_opened = false;
    PressedKeys m_pressed;
};

// A 3D rendering device: clears, draws, and makes textures, transforms and
// projections; owns the eight render-state objects from a successful open on.
class Device3D : public Device {
public:
    // Stencil depth for the next open; mode() resets it to 0, so call it after.
    virtual void set_stencil_bits(int bits) { m_stencilBits = bits; }
    virtual void clear_color(float r, float g, float b, float a) = 0;
    virtual void clear_depth(float z) = 0;
    virtual void clear_stencil(int s) = 0;
    virtual void clear(int flags) = 0;
    virtual void set_vertex_buffer(VertexBuffer* buffer) = 0;
    virtual void reset_vertex_buffer() = 0;
    virtual void default_attributes() = 0;
    virtual void draw(int type, int first, int count) = 0;
    // Null when count x stride is negative, does not fit an int, or cannot be allocated.
    virtual VertexBuffer* create_vertex_buffer(const VertexFormat& format, int count) = 0;
    // Null when count x element size is negative, does not fit an int, or cannot be allocated.
    virtual IndexBuffer* create_index_buffer(int index_type, int count) = 0;
    virtual Texture* create_texture(int width, int height, int format, int alpha_mode) = 0;
    virtual Projection* create_projection() = 0;
    virtual Transform* create_transform() = 0;
    virtual DepthTestState* depth_test_state() = 0;
    virtual AlphaTestState* alpha_test_state() = 0;
    virtual StencilState* stencil_state() = 0;
    virtual BlendState* blend_state() = 0;
    virtual FogState* fog_state() = 0;
    virtual MaterialState* material_state() = 0;
    virtual CullState* cull_state() = 0;
    virtual TextureState* texture_state() = 0;
    virtual void* reserved3() = 0;
    virtual void* reserved4() = 0;

    // The window as the desktop meets it; the operations below come after
    // the fixed ones and do nothing on a device without a window.

    // The class the desktop matches the window with (X11's WM_CLASS: the
    // instance and class names). Before open.
    virtual void set_window_class(const char*, const char*) {}
    // The window's icon in several sizes; the pictures are copied. Any time after open.
    virtual void set_icons(const IconImage*, int) {}
    // Full screen at the desktop's own size, without a change of video mode:
    // what a full-screen mode() that the display cannot take is replaced by.
    // Takes the place of mode(); the next open() opens that way. The size
    // given is the window's when full screen is left.
    virtual Status desktop_fullscreen_mode(int, int, int) { return Unimplemented; }
    // While open: into full screen at the desktop's size, or out of either
    // kind of full screen, back to the window's size and place.
    virtual Status toggle_fullscreen() { return Unimplemented; }
    // Whether the window fills the screen now (either kind of full screen).
    virtual bool fullscreen_now() { return m_fullscreen; }
    // The size of what is drawn into now, pixels: it follows the window when
    // it is resized or goes full screen, and the viewport follows it.
    virtual int view_width() { return m_width; }
    virtual int view_height() { return m_height; }

    int depth() const { return m_depth; }
    int stencil_bits() const { return m_stencilBits; }
    int max_texture_size() const { return m_maxTextureSize; }
    bool pow2_textures() const { return m_pow2Textures; }
    bool square_textures() const { return m_squareTextures; }

protected:
    int m_depth = 0;
    int m_stencilBits = 0;
    int m_maxTextureSize = 0;
    bool m_pow2Textures = false;
    bool m_squareTextures = false;
};

// A plain frame-buffer device; nothing in the system implements it.
class DeviceFB : public Device {
public:
    virtual void* reserved_fb() = 0;
};

} // namespace Tesk
