#pragma once

// The OpenGL 3D device over a window-system platform.

#include <memory>

#include "tesk/Device.h"
#include "tesk/gl/GLPlatform.h"

namespace GLTesk {

class GLDepthTestState;
class GLAlphaTestState;
class GLStencilState;
class GLBlendState;
class GLFogState;
class GLMaterialState;
class GLCullState;
class GLTextureState;

// The OpenGL device: clearing, drawing, the factories, the render states and
// the extension queries, over a window-system platform (GLPlatform.h) that
// owns the window and the context.
class GLDevice : public Tesk::Device3D {
public:
    static int trace_mask;

    // Bits of the client vertex arrays in use.
    enum : int { ArrayVertex = 1, ArrayNormal = 2, ArrayColor = 4, ArrayTexCoord = 0x80 };

    // Over the platform of this build.
    GLDevice() : GLDevice(create_platform()) {}
    explicit GLDevice(std::unique_ptr<GLPlatform> platform);
    ~GLDevice() override;

    Tesk::Status mode(int width, int height, bool fullscreen, int depth) override;
    Tesk::Status open() override;
    void close() override;
    bool running() override;
    Tesk::Status update() override;
    bool key_down(int key) override;
    int mouse_x() override;
    int mouse_y() override;
    int mouse_buttons() override;

    void set_stencil_bits(int bits) override;
    void clear_color(float r, float g, float b, float a) override;
    void clear_depth(float z) override;
    void clear_stencil(int s) override;
    void clear(int flags) override;
    void set_vertex_buffer(Tesk::VertexBuffer* buffer) override;
    void reset_vertex_buffer() override;
    void default_attributes() override;
    void draw(int type, int first, int count) override;
    Tesk::VertexBuffer* create_vertex_buffer(const Tesk::VertexFormat& format, int count) override;
    // Wraps memory the caller owns and keeps in place: count vertices of the format.
    Tesk::VertexBuffer* create_vertex_buffer(const Tesk::VertexFormat& format, int count, void* memory);
    Tesk::IndexBuffer* create_index_buffer(int index_type, int count) override;
    Tesk::Texture* create_texture(int width, int height, int format, int alpha_mode) override;
    Tesk::Projection* create_projection() override;
    Tesk::Transform* create_transform() override;
    Tesk::DepthTestState* depth_test_state() override;
    Tesk::AlphaTestState* alpha_test_state() override;
    Tesk::StencilState* stencil_state() override;
    Tesk::BlendState* blend_state() override;
    Tesk::FogState* fog_state() override;
    Tesk::MaterialState* material_state() override;
    Tesk::CullState* cull_state() override;
    Tesk::TextureState* texture_state() override;
    void* reserved3() override { return nullptr; }
    void* reserved4() override { return nullptr; }
    void set_window_class(const char* name, const char* class_name) override;
    void set_icons(const Tesk::IconImage* icons, int count) override;
    Tesk::Status desktop_fullscreen_mode(int width, int height, int depth) override;
    Tesk::Status toggle_fullscreen() override;
    bool fullscreen_now() override;
    int view_width() override { return m_viewWidth; }
    int view_height() override { return m_viewHeight; }

    // The platform's buffer swap: part of the frame pacing.
    virtual void swap_buffers();

    // Whole-token match in the rendering interface's extension string.
    bool extension_present(const char* name);
    // An OpenGL entry point by name; null for a null name or an unknown one.
    void* get_proc_address(const char* name);
    // The status for a glGetError result.
    static Tesk::Status error_status(unsigned int gl_error);

    GLPlatform& platform() { return *m_platform; }
    int array_mask() const { return m_arrayMask; }
    // 1 when the buffer swap waits for the display's refresh (GLPlatform.h).
    int swap_interval() const { return m_platform->swap_interval(); }

private:
    // Sets the viewport to the drawable when its size has changed.
    void follow_drawable();
    // What the next open asks for, once the platform has taken the mode; the
    // stencil bits start again from none.
    void keep_mode(int width, int height, bool fullscreen, int depth);

    std::unique_ptr<GLPlatform> m_platform;
    bool m_live = false; // open, and not closed since: the context is current
    int m_viewWidth = 0;
    int m_viewHeight = 0;
    int m_arrayMask = 0;
    GLDepthTestState* m_depthTest = nullptr;
    GLAlphaTestState* m_alphaTest = nullptr;
    GLStencilState* m_stencil = nullptr;
    GLBlendState* m_blend = nullptr;
    GLFogState* m_fog = nullptr;
    GLMaterialState* m_material = nullptr;
    GLCullState* m_cull = nullptr;
    GLTextureState* m_texture = nullptr;
};

// Whole-token match of name in a list of names separated by spaces.
bool token_listed(const char* list, const char* name);

} // namespace GLTesk
