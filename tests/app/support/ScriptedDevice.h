#pragma once

// A device for driving the real game in tests: it forwards everything to an
// OpenGL device of its own, but answers key_down and key_pressed from a
// per-frame script and reports the window closed once the script's frames
// have run.

#include <functional>
#include <memory>
#include <vector>

#include "app/Keys.h"
#include "tesk/gl/GLDevice.h"

namespace app_test {

class ScriptedDevice : public Tesk::Device3D {
public:
    // Runs for the given number of frames (updates), then running() turns false.
    explicit ScriptedDevice(int frames);
    ~ScriptedDevice() override;

    // The key is held on frames first to last, both included (and pressed on first).
    void hold(GameKey key, int first, int last);
    // The key goes down and up again between frames frame - 1 and frame: it
    // is pressed on frame but held on none.
    void tap(GameKey key, int frame);
    // Called with the frame number on every update, before the frame is shown:
    // the back buffer still holds the finished frame.
    void on_frame(std::function<void(int)> callback) { m_onFrame = std::move(callback); }

    // Keeps *out at the number of updates so far, also after the device is gone.
    void report_frames(int* out) { m_report = out; }
    // key_down also answers for keys the real window holds.
    void pass_real_keys(bool on) { m_realKeys = on; }

    // Updates so far; key_down answers for this frame.
    int frame() const { return m_frame; }
    int frame_limit() const { return m_frames; }
    GLTesk::GLDevice& inner() { return *m_inner; }

    Tesk::Status mode(int width, int height, bool fullscreen, int depth) override;
    Tesk::Status open() override;
    void close() override { m_inner->close(); }
    bool running() override { return m_frame < m_frames && m_inner->running(); }
    Tesk::Status update() override;
    bool key_down(int key) override;
    int mouse_x() override { return m_inner->mouse_x(); }
    int mouse_y() override { return m_inner->mouse_y(); }
    int mouse_buttons() override { return m_inner->mouse_buttons(); }

    void set_stencil_bits(int bits) override { m_inner->set_stencil_bits(bits); }
    void clear_color(float r, float g, float b, float a) override { m_inner->clear_color(r, g, b, a); }
    void clear_depth(float z) override { m_inner->clear_depth(z); }
    void clear_stencil(int s) override { m_inner->clear_stencil(s); }
    void clear(int flags) override { m_inner->clear(flags); }
    void set_vertex_buffer(Tesk::VertexBuffer* buffer) override { m_inner->set_vertex_buffer(buffer); }
    void reset_vertex_buffer() override { m_inner->reset_vertex_buffer(); }
    void default_attributes() override { m_inner->default_attributes(); }
    void draw(int type, int first, int count) override { m_inner->draw(type, first, count); }
    Tesk::VertexBuffer* create_vertex_buffer(const Tesk::VertexFormat& format, int count) override {
        return m_inner->create_vertex_buffer(format, count);
    }
    Tesk::IndexBuffer* create_index_buffer(int index_type, int count) override {
        return m_inner->create_index_buffer(index_type, count);
    }
    Tesk::Texture* create_texture(int width, int height, int format, int alpha_mode) override {
        return m_inner->create_texture(width, height, format, alpha_mode);
    }
    Tesk::Projection* create_projection() override { return m_inner->create_projection(); }
    Tesk::Transform* create_transform() override { return m_inner->create_transform(); }
    Tesk::DepthTestState* depth_test_state() override { return m_inner->depth_test_state(); }
    Tesk::AlphaTestState* alpha_test_state() override { return m_inner->alpha_test_state(); }
    Tesk::StencilState* stencil_state() override { return m_inner->stencil_state(); }
    Tesk::BlendState* blend_state() override { return m_inner->blend_state(); }
    Tesk::FogState* fog_state() override { return m_inner->fog_state(); }
    Tesk::MaterialState* material_state() override { return m_inner->material_state(); }
    Tesk::CullState* cull_state() override { return m_inner->cull_state(); }
    Tesk::TextureState* texture_state() override { return m_inner->texture_state(); }
    void* reserved3() override { return nullptr; }
    void* reserved4() override { return nullptr; }
    void set_window_class(const char* name, const char* class_name) override {
        m_inner->set_window_class(name, class_name);
    }
    void set_icons(const Tesk::IconImage* icons, int count) override { m_inner->set_icons(icons, count); }
    Tesk::Status desktop_fullscreen_mode(int width, int height, int depth) override {
        return m_inner->desktop_fullscreen_mode(width, height, depth);
    }
    Tesk::Status toggle_fullscreen() override { return m_inner->toggle_fullscreen(); }
    bool fullscreen_now() override { return m_inner->fullscreen_now(); }
    int view_width() override { return m_inner->view_width(); }
    int view_height() override { return m_inner->view_height(); }

private:
    struct Hold {
        int code;
        int first;
        int last;
    };

    std::unique_ptr<GLTesk::GLDevice> m_inner;
    void script_presses();

    std::vector<Hold> m_holds;
    std::function<void(int)> m_onFrame;
    int m_frames;
    int m_frame = 0;
    int* m_report = nullptr;
    bool m_realKeys = false;
};

} // namespace app_test
