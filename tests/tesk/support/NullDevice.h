/*
 * Answers device calls with fixed values and keeps no state, so calls may come in any order and
 * none affects a later one. A test replaces the few answers it needs in a subclass, and the rest
 * of the code under test runs without a window or a graphics context.
 */
#pragma once

// A 3D device that draws nothing and makes nothing: every operation succeeds
// and every factory and state answers null. Test devices derive from it and
// override only what their test looks at.

#include "tesk/Device.h"

class NullDevice : public Tesk::Device3D {
public:
    // The size and depth are dropped, so a subclass that must report them has to store them
    // itself.
    Tesk::Status mode(int, int, bool, int) override { return Tesk::Ok; }
    Tesk::Status open() override { return Tesk::Ok; }
    // Returns at once without waiting for a frame, so a loop that ends on input or on a device
    // failure needs an override to stop it.
    Tesk::Status update() override { return Tesk::Ok; }
    bool key_down(int) override { return false; }
    int mouse_x() override { return 0; }
    int mouse_y() override { return 0; }
    int mouse_buttons() override { return 0; }
    void clear_color(float, float, float, float) override {}
    void clear_depth(float) override {}
    void clear_stencil(int) override {}
    void clear(int) override {}
    void set_vertex_buffer(Tesk::VertexBuffer*) override {}
    void reset_vertex_buffer() override {}
    void default_attributes() override {}
    void draw(int, int, int) override {}
    // The factories give null, not a dummy object: code that uses the result unchecked needs a
    // subclass that returns a real one.
    Tesk::VertexBuffer* create_vertex_buffer(const Tesk::VertexFormat&, int) override { return nullptr; }
    Tesk::IndexBuffer* create_index_buffer(int, int) override { return nullptr; }
    Tesk::Texture* create_texture(int, int, int, int) override { return nullptr; }
    Tesk::Projection* create_projection() override { return nullptr; }
    Tesk::Transform* create_transform() override { return nullptr; }
    // The state getters answer null too, under the same condition.
    Tesk::DepthTestState* depth_test_state() override { return nullptr; }
    Tesk::AlphaTestState* alpha_test_state() override { return nullptr; }
    Tesk::StencilState* stencil_state() override { return nullptr; }
    Tesk::BlendState* blend_state() override { return nullptr; }
    Tesk::FogState* fog_state() override { return nullptr; }
    Tesk::MaterialState* material_state() override { return nullptr; }
    Tesk::CullState* cull_state() override { return nullptr; }
    Tesk::TextureState* texture_state() override { return nullptr; }
    void* reserved3() override { return nullptr; }
    void* reserved4() override { return nullptr; }
};
