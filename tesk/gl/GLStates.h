#pragma once

// The OpenGL render states other than texturing, and the enumeration mappings they use.

#include "tesk/RenderStates.h"

namespace GLTesk {

class GLDevice;

// Engine enumerations to OpenGL values and back; a value out of the range
// sets the documented default, and an unknown OpenGL value reads back as one.
unsigned int gl_compare(int compare);
// Takes a signed value because OpenGL's integer queries write signed integers; the forward
// direction returns unsigned, like GLenum.
int engine_compare(int gl_value);
unsigned int gl_stencil_op(int op);
int engine_stencil_op(int gl_value);
unsigned int gl_blend_factor(int factor);
int engine_blend_factor(int gl_value);
unsigned int gl_fog_mode(int mode);
int engine_fog_mode(int gl_value);

// The test and the write mask are separate switches, but OpenGL writes no depth while the test is
// off, whatever the mask says.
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

// The reference is an integer here while glAlphaFunc takes a float from 0 to 1, so it has to be
// converted both ways.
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
    // How the device gives faces their own operations.
    enum Faces : int {
        FacesShared = 0,   // not at all: one set of operations for both
        FacesSeparate = 1, // OpenGL 2.0's glStencilOpSeparate
        FacesTwoSided = 2, // EXT_stencil_two_side, with EXT_stencil_wrap (or OpenGL 1.4)
    };

    // Picks the first of OpenGL 2.0 and EXT_stencil_two_side the device has.
    explicit GLStencilState(GLDevice* device);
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
    bool separate_faces() override { return m_faces != FacesShared; }
    void set_face_operation(int face, int pass, int depth_fail, int fail) override;
    void end_face_operations() override;
    GLDevice* device() const { return m_device; }

    // The way in use, and another one, for devices that have several (or to
    // do without); false, changing nothing, when the device lacks it.
    Faces faces() const { return m_faces; }
    bool use_faces(Faces faces);
    // What set_face_operation sets for an engine value, wrapping ones included.
    static unsigned int gl_face_op(int op);

    using StencilOpSeparateFn = void (*)(unsigned int face, unsigned int fail, unsigned int depth_fail,
                                         unsigned int pass);
    using ActiveStencilFaceFn = void (*)(unsigned int face);

private:
    GLDevice* m_device;
    Faces m_faces = FacesShared;
    StencilOpSeparateFn m_opSeparate = nullptr;
    ActiveStencilFaceFn m_activeFace = nullptr;
    bool m_twoSideOn = false;
};

// One call covers what OpenGL splits in two, the blend equation and the pair of factors.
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

// In OpenGL the range matters only to linear fog and the density only to the exponential modes.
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

// OpenGL accepts a shininess from 0 to 128 and raises an error outside that range.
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

// The winding decides which side counts as front, so changing it also changes which triangles a
// given cull face removes.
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
