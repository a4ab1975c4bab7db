#pragma once

// The interfaces of the eight render-state objects a 3D device owns.

namespace Tesk {

class Texture;

// Fixed-function render state, one object per group of settings, owned by the
// device from a successful open on. Setters write straight through to the
// rendering interface and getters read back from it, so the objects hold no
// copy. Nobody deletes them through these interfaces.

// Depth, alpha and stencil comparisons.
enum CompareFunction : int {
    CompareAlways = 0,
    CompareLess = 1,
    CompareLessEqual = 2,
    CompareEqual = 3,
    CompareGreater = 4,
    CompareGreaterEqual = 5,
    CompareNotEqual = 6,
    CompareNever = 7,
};

enum StencilOp : int {
    StencilKeep = 0,
    StencilZero = 1,
    StencilReplace = 2,
    StencilIncrement = 3,
    StencilDecrement = 4,
    StencilInvert = 5,
    // Only for set_face_operation: increments and decrements that wrap
    // around instead of stopping at the ends.
    StencilIncrementWrap = 6,
    StencilDecrementWrap = 7,
};

enum BlendFactor : int {
    BlendZero = 0,
    BlendOne = 1,
    BlendSrcColor = 2,
    BlendOneMinusSrcColor = 3,
    BlendSrcAlpha = 4,
    BlendOneMinusSrcAlpha = 5,
    BlendDstColor = 6,
    BlendOneMinusDstColor = 7,
    BlendDstAlpha = 8,
    BlendOneMinusDstAlpha = 9,
    BlendSrcAlphaSaturate = 10,
};

enum FogMode : int { FogLinear = 1, FogExp = 2, FogExp2 = 3 };

// Any value but the front faces culls back faces.
enum CullFace : int { CullBack = 1, CullFront = 2 };
// Any value but clockwise selects counter-clockwise.
enum FrontFace : int { FrontClockwise = 1, FrontCounterClockwise = 2 };

// Any value but clamp repeats.
enum TextureWrap : int { WrapRepeat = 1, WrapClamp = 2 };
enum TextureFilter : int { FilterNearest = 1, FilterLinear = 2 };
enum MipmapMode : int { MipmapNone = 1, MipmapNearest = 2, MipmapLinear = 3 };

class DepthTestState {
public:
    virtual void set_function(int compare) = 0;
    virtual void enable(bool on) = 0;
    virtual void set_write(bool on) = 0;
    virtual void set_range(float near_value, float far_value) = 0;
    virtual int get_function() = 0;
    virtual bool is_enabled() = 0;
    virtual bool get_write() = 0;
    virtual void get_range(float* near_value, float* far_value) = 0;

protected:
    ~DepthTestState() = default;
};

class AlphaTestState {
public:
    // The reference is not scaled: the rendering interface clamps it to [0, 1].
    virtual void set_function(int compare, unsigned int reference) = 0;
    virtual void enable(bool on) = 0;
    // The reference comes back in the interface's integer mapping of [0, 1].
    virtual void get_function(int* compare, unsigned int* reference) = 0;
    virtual bool is_enabled() = 0;

protected:
    ~AlphaTestState() = default;
};

class StencilState {
public:
    // In the order pass, depth test failed, stencil test failed.
    virtual void set_operation(int pass, int depth_fail, int fail) = 0;
    // Compares with all bits: the comparison mask becomes all ones.
    virtual void set_function(int compare, int reference) = 0;
    // The comparison mask, keeping the comparison and reference in force.
    virtual void set_value_mask(unsigned int mask) = 0;
    virtual void set_write_mask(unsigned int mask) = 0;
    virtual void enable(bool on) = 0;
    virtual void get_operation(int* pass, int* depth_fail, int* fail) = 0;
    virtual void get_function(int* compare, int* reference) = 0;
    virtual unsigned int get_value_mask() = 0;
    virtual unsigned int get_write_mask() = 0;
    virtual bool is_enabled() = 0;
    // Whether front and back faces can have operations of their own in one
    // pass, with wrapping increments and decrements: set_face_operation.
    virtual bool separate_faces() = 0;
    // The operations for one side only: face CullFront for front faces, any
    // other value for back faces; the wrapping operations are allowed. Does
    // nothing when separate_faces() is false. The comparison and masks in
    // force apply to both sides.
    virtual void set_face_operation(int face, int pass, int depth_fail, int fail) = 0;
    // Back to one set of operations for both sides: set_operation's.
    virtual void end_face_operations() = 0;

protected:
    ~StencilState() = default;
};

class BlendState {
public:
    virtual void enable(bool on) = 0;
    // The equation is always addition; the argument is kept for the interface.
    virtual void set_function(int equation, int source, int destination) = 0;
    virtual bool is_enabled() = 0;
    virtual void get_function(int* equation, int* source, int* destination) = 0;

protected:
    ~BlendState() = default;
};

class FogState {
public:
    virtual void enable(bool on) = 0;
    // A fog setting the OpenGL device has no counterpart for; it does nothing.
    virtual void set_reserved(int value) = 0;
    virtual void set_mode(int mode) = 0;
    virtual void set_density(float density) = 0;
    virtual void set_range(float start, float end) = 0;
    virtual void set_color(float r, float g, float b, float a) = 0;
    virtual bool is_enabled() = 0;
    // The read-back of set_reserved: always 0.
    virtual int get_reserved() = 0;
    virtual int get_mode() = 0;
    virtual float get_density() = 0;
    virtual void get_range(float* start, float* end) = 0;
    virtual void get_color(float* r, float* g, float* b, float* a) = 0;

protected:
    ~FogState() = default;
};

// Material colours apply to both faces; the getters read the front face.
class MaterialState {
public:
    virtual void set_ambient(float r, float g, float b, float a) = 0;
    virtual void set_diffuse(float r, float g, float b, float a) = 0;
    virtual void set_specular(float r, float g, float b, float a) = 0;
    virtual void set_emission(float r, float g, float b, float a) = 0;
    virtual void set_shininess(float shininess) = 0;
    virtual void get_ambient(float* r, float* g, float* b, float* a) = 0;
    virtual void get_diffuse(float* r, float* g, float* b, float* a) = 0;
    virtual void get_specular(float* r, float* g, float* b, float* a) = 0;
    virtual void get_emission(float* r, float* g, float* b, float* a) = 0;
    virtual float get_shininess() = 0;

protected:
    ~MaterialState() = default;
};

class CullState {
public:
    virtual void enable(bool on) = 0;
    virtual void set_cull_face(int face) = 0;
    virtual void set_front_face(int winding) = 0;
    virtual bool is_enabled() = 0;
    virtual int get_cull_face() = 0;
    virtual int get_front_face() = 0;

protected:
    ~CullState() = default;
};

// Texture units are numbered from 1; a unit the device does not have is ignored.
// Wrap and filter settings belong to the texture bound on the unit.
class TextureState {
public:
    virtual void enable(int unit, bool on) = 0;
    virtual void set_texture(int unit, Texture* texture) = 0;
    virtual void set_wrap(int unit, int s, int t) = 0;
    virtual void set_filter(int unit, int min, int mag, int mip) = 0;
    virtual bool is_enabled(int unit) = 0;
    virtual Texture* get_texture(int unit) = 0;
    virtual void get_wrap(int unit, int* s, int* t) = 0;
    virtual void get_filter(int unit, int* min, int* mag, int* mip) = 0;

protected:
    ~TextureState() = default;
};

} // namespace Tesk
