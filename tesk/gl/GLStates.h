#pragma once

// The OpenGL render states other than texturing, and the enumeration mappings they use.

#include "tesk/RenderStates.h"

namespace GLTesk {

class GLDevice;

// Engine enumerations to OpenGL values and back; a value out of the range
// sets the documented default, and an unknown OpenGL value reads back as one.
unsigned int gl_compare(int compare);
int engine_compare(int gl_value);
unsigned int gl_stencil_op(int op);
int engine_stencil_op(int gl_value);
unsigned int gl_blend_factor(int factor);
int engine_blend_factor(int gl_value);
unsigned int gl_fog_mode(int mode);
int engine_fog_mode(int gl_value);

class GLDepthTestState final : public Tesk::DepthTestState {
public:
    explicit GLDepthTestState(GLDevice* device) : m_device(device) {}
    void set_function(int compare) override;
    void enable(bool on) override;
    void set_write(bool on) override;
    void set_range(float near_value, float far_value) override;
    int get_function() override;
    bool is_enabled() override;
    bool get_write() override;
    void get_range(float* near_value, float* far_value) override;
    GLDevice* device() const { return m_device; }

private:
    GLDevice* m_device;
};

class GLAlphaTestState final : public Tesk::AlphaTestState {
public:
    explicit GLAlphaTestState(GLDevice* device) : m_device(device) {}
    void set_function(int compare, unsigned int reference) override;
    void enable(bool on) override;
    void get_function(int* compare, unsigned int* reference) override;
    bool is_enabled() override;
    GLDevice* device() const { return m_device; }

private:
    GLDevice* m_device;
};

class GLStencilState final : public Tesk::StencilState {
public:
    explicit GLStencilState(GLDevice* device) : m_device(device) {}
    void set_operation(int pass, int depth_fail, int fail) override;
    void set_function(int compare, int reference) override;
    void set_value_mask(unsigned int mask) override;
    void set_write_mask(unsigned int mask) override;
    void enable(bool on) override;
    void get_operation(int* pass, int* depth_fail, int* fail) override;
    void get_function(int* compare, int* reference) override;
    unsigned int get_value_mask() override;
    unsigned int get_write_mask() override;
    bool is_enabled() override;
    GLDevice* device() const { return m_device; }

private:
    GLDevice* m_device;
};

class GLBlendState final : public Tesk::BlendState {
public:
    explicit GLBlendState(GLDevice* device) : m_device(device) {}
    void enable(bool on) override;
    void set_function(int equation, int source, int destination) override;
    bool is_enabled() override;
    void get_function(int* equation, int* source, int* destination) override;
    GLDevice* device() const { return m_device; }

private:
    GLDevice* m_device;
};

class GLFogState final : public Tesk::FogState {
public:
    explicit GLFogState(GLDevice* device) : m_device(device) {}
    void enable(bool on) override;
    void set_reserved(int value) override;
    void set_mode(int mode) override;
    void set_density(float density) override;
    void set_range(float start, float end) override;
    void set_color(float r, float g, float b, float a) override;
    bool is_enabled() override;
    int get_reserved() override;
    int get_mode() override;
    float get_density() override;
    void get_range(float* start, float* end) override;
    void get_color(float* r, float* g, float* b, float* a) override;
    GLDevice* device() const { return m_device; }

private:
    GLDevice* m_device;
};

class GLMaterialState final : public Tesk::MaterialState {
public:
    explicit GLMaterialState(GLDevice* device) : m_device(device) {}
    void set_ambient(float r, float g, float b, float a) override;
    void set_diffuse(float r, float g, float b, float a) override;
    void set_specular(float r, float g, float b, float a) override;
    void set_emission(float r, float g, float b, float a) override;
    void set_shininess(float shininess) override;
    void get_ambient(float* r, float* g, float* b, float* a) override;
    void get_diffuse(float* r, float* g, float* b, float* a) override;
    void get_specular(float* r, float* g, float* b, float* a) override;
    void get_emission(float* r, float* g, float* b, float* a) override;
    float get_shininess() override;
    GLDevice* device() const { return m_device; }

private:
    GLDevice* m_device;
};

class GLCullState final : public Tesk::CullState {
public:
    explicit GLCullState(GLDevice* device) : m_device(device) {}
    void enable(bool on) override;
    void set_cull_face(int face) override;
    void set_front_face(int winding) override;
    bool is_enabled() override;
    int get_cull_face() override;
    int get_front_face() override;
    GLDevice* device() const { return m_device; }

private:
    GLDevice* m_device;
};

} // namespace GLTesk
