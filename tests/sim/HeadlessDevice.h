#pragma once

// A rendering device with no display, for worlds that are stepped but never
// drawn: its textures take any upload, its transforms remember the last model
// matrix they loaded, its texture state does nothing.

#include "tesk/Device.h"
#include "tesk/RenderStates.h"
#include "tesk/Texture.h"
#include "tesk/Transform.h"

class HeadlessTexture : public Tesk::Texture {
public:
    HeadlessTexture(int width, int height, int format);
    void bind(int) override {}
    void unbind(int) override {}
    Tesk::Status upload_data(const void*, int, int, int, int, int) override { return Tesk::Ok; }
};

class HeadlessTransform : public Tesk::Transform {
public:
    explicit HeadlessTransform(Tesk::Device3D* device) : Tesk::Transform(device) {}
    void apply(const float* matrix, bool is_model) override;
    float last_model[16] = {};
};

class HeadlessTextureState : public Tesk::TextureState {
public:
    void enable(int, bool) override {}
    void set_texture(int, Tesk::Texture*) override {}
    void set_wrap(int, int, int) override {}
    void set_filter(int, int, int, int) override {}
    bool is_enabled(int) override { return false; }
    Tesk::Texture* get_texture(int) override { return nullptr; }
    void get_wrap(int, int*, int*) override {}
    void get_filter(int, int*, int*, int*) override {}
};

class HeadlessDevice : public Tesk::Device3D {
public:
    Tesk::Status mode(int, int, bool, int) override { return Tesk::Ok; }
    Tesk::Status open() override { return Tesk::Ok; }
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
    Tesk::VertexBuffer* create_vertex_buffer(const Tesk::VertexFormat&, int) override { return nullptr; }
    Tesk::IndexBuffer* create_index_buffer(int, int) override { return nullptr; }
    Tesk::Texture* create_texture(int width, int height, int format, int) override {
        textures_made++;
        return new HeadlessTexture(width, height, format);
    }
    Tesk::Projection* create_projection() override { return nullptr; }
    Tesk::Transform* create_transform() override { return new HeadlessTransform(this); }
    Tesk::DepthTestState* depth_test_state() override { return nullptr; }
    Tesk::AlphaTestState* alpha_test_state() override { return nullptr; }
    Tesk::StencilState* stencil_state() override { return nullptr; }
    Tesk::BlendState* blend_state() override { return nullptr; }
    Tesk::FogState* fog_state() override { return nullptr; }
    Tesk::MaterialState* material_state() override { return nullptr; }
    Tesk::CullState* cull_state() override { return nullptr; }
    Tesk::TextureState* texture_state() override { return &m_textures; }
    void* reserved3() override { return nullptr; }
    void* reserved4() override { return nullptr; }

    int textures_made = 0;

private:
    HeadlessTextureState m_textures;
};
