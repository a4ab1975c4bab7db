#pragma once

// A rendering device with no display, for worlds that are stepped but never
// drawn: its textures take any upload, its transforms remember the last model
// matrix they loaded, its texture state does nothing.

#include "tesk/Device.h"
#include "tesk/RenderStates.h"
#include "tesk/Texture.h"
#include "tesk/Transform.h"
#include "tests/tesk/support/NullDevice.h"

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

class HeadlessDevice : public NullDevice {
public:
    Tesk::Texture* create_texture(int width, int height, int format, int) override {
        textures_made++;
        return new HeadlessTexture(width, height, format);
    }
    Tesk::Transform* create_transform() override { return new HeadlessTransform(this); }
    Tesk::TextureState* texture_state() override { return &m_textures; }

    int textures_made = 0;

private:
    HeadlessTextureState m_textures;
};
