// The render states in OpenGL: enumeration tables and the depth, alpha, stencil, blend, fog, material and cull
// settings.

#include "tesk/gl/GLStates.h"

#include <GL/gl.h>
#include <GL/glext.h>

#include <cstdlib>

#include "tesk/gl/GLDevice.h"

namespace GLTesk {

namespace {

// Indexed by the engine's comparison value, so the order is fixed: 0 is GL_ALWAYS, 4 is
// GL_GREATER, 7 is GL_NEVER. Moving an entry changes both directions of the mapping.
const GLenum CompareTable[] = {GL_ALWAYS, GL_LESS, GL_LEQUAL, GL_EQUAL, GL_GREATER, GL_GEQUAL, GL_NOTEQUAL, GL_NEVER};
// Indexed by the engine's operation, 0 to 5. The wrapping increments and decrements are left out;
// gl_face_op handles those.
const GLenum StencilOpTable[] = {GL_KEEP, GL_ZERO, GL_REPLACE, GL_INCR, GL_DECR, GL_INVERT};
// Indexed by the engine's blend factor: 0 is GL_ZERO, 4 is GL_SRC_ALPHA and 10, the last, is
// GL_SRC_ALPHA_SATURATE.
const GLenum BlendTable[] = {GL_ZERO,
                             GL_ONE,
                             GL_SRC_COLOR,
                             GL_ONE_MINUS_SRC_COLOR,
                             GL_SRC_ALPHA,
                             GL_ONE_MINUS_SRC_ALPHA,
                             GL_DST_COLOR,
                             GL_ONE_MINUS_DST_COLOR,
                             GL_DST_ALPHA,
                             GL_ONE_MINUS_DST_ALPHA,
                             GL_SRC_ALPHA_SATURATE};
// Taken from the table sizes, so the range checks in lookup and find follow when an entry is
// added.
constexpr int CompareCount = sizeof CompareTable / sizeof CompareTable[0];
constexpr int StencilOpCount = sizeof StencilOpTable / sizeof StencilOpTable[0];
constexpr int BlendCount = sizeof BlendTable / sizeof BlendTable[0];

// Index of value in table, or fallback when it is not there.
int find(const GLenum* table, int count, int value, int fallback) {
    // A linear search that returns the first match. The position found is the engine value, which
    // makes this the inverse of lookup.
    for (int i = 0; i < count; ++i)
        if (static_cast<int>(table[i]) == value) return i;
    return fallback;
}

// Table entry for an engine value, with negative and too large indices caught before the read.
// With 11 blend factors, index 10 is the last one read from the table; 11 and -1 give the
// fallback.
GLenum lookup(const GLenum* table, int count, int index, GLenum fallback) {
    return index >= 0 && index < count ? table[index] : fallback;
}

void set_capability(GLenum capability, bool on) {
    if (on)
        glEnable(capability);
    else
        glDisable(capability);
}

// One integer of OpenGL state. It starts at 0 because glGetIntegerv leaves its output untouched
// when it fails.
int get_int(GLenum name) {
    GLint value = 0;
    glGetIntegerv(name, &value);
    return value;
}

// Copies out four components; a null pointer skips its component, so callers of the getters may
// ask for just some of them.
void store4(const GLfloat* v, float* r, float* g, float* b, float* a) {
    if (r) *r = v[0];
    if (g) *g = v[1];
    if (b) *b = v[2];
    if (a) *a = v[3];
}

// Writes both faces, so front and back materials stay equal as far as these setters go;
// get_material relies on that.
void set_material(GLenum name, float r, float g, float b, float a) {
    const GLfloat v[4] = {r, g, b, a};
    glMaterialfv(GL_FRONT_AND_BACK, name, v);
}

void get_material(GLenum name, float* r, float* g, float* b, float* a) {
    GLfloat v[4] = {0, 0, 0, 0};
    // OpenGL answers material queries for a single face and rejects GL_FRONT_AND_BACK. The front
    // stands for both, since set_material gives them the same value.
    glGetMaterialfv(GL_FRONT, name, v);
    store4(v, r, g, b, a);
}

} // namespace

// An out-of-range comparison never passes rather than always.
unsigned int gl_compare(int compare) { return lookup(CompareTable, CompareCount, compare, GL_NEVER); }
// The first seven are searched: anything else, GL_NEVER included, reads back as 7.
int engine_compare(int gl_value) { return find(CompareTable, CompareCount - 1, gl_value, Tesk::CompareNever); }
// An operation outside 0 to 5 becomes GL_KEEP, which leaves the stencil buffer as it is.
unsigned int gl_stencil_op(int op) { return lookup(StencilOpTable, StencilOpCount, op, GL_KEEP); }
// The wrapping operations are not in the table, so a wrap set through set_face_operation reads
// back as StencilKeep.
int engine_stencil_op(int gl_value) { return find(StencilOpTable, StencilOpCount, gl_value, Tesk::StencilKeep); }
// A factor outside 0 to 10 becomes GL_ZERO, which drops that side of the blend sum.
unsigned int gl_blend_factor(int factor) { return lookup(BlendTable, BlendCount, factor, GL_ZERO); }
int engine_blend_factor(int gl_value) { return find(BlendTable, BlendCount, gl_value, Tesk::BlendZero); }

// Any mode other than the two exponential ones gives linear fog, and engine_fog_mode reads unknown
// values back the same way.
unsigned int gl_fog_mode(int mode) {
    if (mode == Tesk::FogExp) return GL_EXP;
    if (mode == Tesk::FogExp2) return GL_EXP2;
    return GL_LINEAR;
}

int engine_fog_mode(int gl_value) {
    if (gl_value == GL_EXP) return Tesk::FogExp;
    if (gl_value == GL_EXP2) return Tesk::FogExp2;
    return Tesk::FogLinear;
}

// Depth test

void GLDepthTestState::set_function(int compare) { glDepthFunc(gl_compare(compare)); }
// With the test off OpenGL writes no depth either, whatever set_write asked for.
void GLDepthTestState::enable(bool on) { set_capability(GL_DEPTH_TEST, on); }
// The mask also governs glClear: while it is off, clearing the depth buffer changes nothing.
void GLDepthTestState::set_write(bool on) { glDepthMask(on ? GL_TRUE : GL_FALSE); }
// OpenGL clamps both values to 0 to 1, so get_range may return something other than what was
// passed. Near may be greater than far, which reverses the depth mapping.
void GLDepthTestState::set_range(float near_value, float far_value) { glDepthRange(near_value, far_value); }
int GLDepthTestState::get_function() { return engine_compare(get_int(GL_DEPTH_FUNC)); }
bool GLDepthTestState::is_enabled() { return glIsEnabled(GL_DEPTH_TEST) != GL_FALSE; }

bool GLDepthTestState::get_write() {
    GLboolean on = GL_FALSE;
    glGetBooleanv(GL_DEPTH_WRITEMASK, &on);
    return on != GL_FALSE;
}

void GLDepthTestState::get_range(float* near_value, float* far_value) {
    GLfloat range[2] = {0, 0};
    glGetFloatv(GL_DEPTH_RANGE, range);
    if (near_value) *near_value = range[0];
    if (far_value) *far_value = range[1];
}

// Alpha test

void GLAlphaTestState::set_function(int compare, unsigned int reference) {
    glAlphaFunc(gl_compare(compare), static_cast<GLclampf>(reference));
}

void GLAlphaTestState::enable(bool on) { set_capability(GL_ALPHA_TEST, on); }

// Either pointer may be null; the matching query is then left out.
void GLAlphaTestState::get_function(int* compare, unsigned int* reference) {
    if (compare) *compare = engine_compare(get_int(GL_ALPHA_TEST_FUNC));
    if (reference) *reference = static_cast<unsigned int>(get_int(GL_ALPHA_TEST_REF));
}

bool GLAlphaTestState::is_enabled() { return glIsEnabled(GL_ALPHA_TEST) != GL_FALSE; }

// Stencil

namespace {

// Compares the leading "major.minor" of the version string as numbers. "2.1 Mesa" gives 2 and 1,
// so it meets (2, 0) and (1, 4), the latter on the major number alone. A string without a dot
// after the major number counts as minor 0.
bool version_at_least(int major, int minor) {
    const char* version = reinterpret_cast<const char*>(glGetString(GL_VERSION));
    // glGetString returns null when no context is current; the feature then counts as absent.
    if (!version) return false;
    char* rest = nullptr;
    const long have_major = std::strtol(version, &rest, 10);
    const long have_minor = rest && *rest == '.' ? std::strtol(rest + 1, nullptr, 10) : 0;
    return have_major > major || (have_major == major && have_minor >= minor);
}

} // namespace

// Needs a current context and a device that can already answer extension and entry point queries.
// If both ways are refused, m_faces keeps its initial FacesShared.
GLStencilState::GLStencilState(GLDevice* device) : m_device(device) {
    if (!use_faces(FacesSeparate)) use_faces(FacesTwoSided);
}

// Each branch checks everything it needs and returns before storing anything when a part is
// missing, so a refused request leaves the way in use untouched.
bool GLStencilState::use_faces(Faces faces) {
    if (faces == FacesSeparate) {
        // The version is checked as well as the pointer, because some OpenGL implementations
        // return a non-null address even for functions the context does not support.
        if (!version_at_least(2, 0)) return false;
        auto fn = reinterpret_cast<StencilOpSeparateFn>(m_device->get_proc_address("glStencilOpSeparate"));
        if (!fn) return false;
        m_opSeparate = fn;
    } else if (faces == FacesTwoSided) {
        if (!m_device->extension_present("GL_EXT_stencil_two_side")) return false;
        // The wrapping operations gl_face_op can return come from this extension or from OpenGL
        // 1.4; two-sided stencil alone does not bring them.
        if (!m_device->extension_present("GL_EXT_stencil_wrap") && !version_at_least(1, 4)) return false;
        auto fn = reinterpret_cast<ActiveStencilFaceFn>(m_device->get_proc_address("glActiveStencilFaceEXT"));
        if (!fn) return false;
        m_activeFace = fn;
    } else if (faces != FacesShared) {
        return false;
    }
    // Must run before m_faces changes: it undoes the per-face state of the old way, which it
    // recognises by m_faces and m_twoSideOn.
    end_face_operations();
    m_faces = faces;
    return true;
}

// The wrapping values are tested first because gl_stencil_op has no entry for them.
unsigned int GLStencilState::gl_face_op(int op) {
    if (op == Tesk::StencilIncrementWrap) return GL_INCR_WRAP;
    if (op == Tesk::StencilDecrementWrap) return GL_DECR_WRAP;
    return gl_stencil_op(op);
}

// Sets one side's operations and leaves the other side's alone. With FacesShared it does nothing,
// so callers should ask separate_faces() first. Call end_face_operations() when done, to return to
// one set for both sides.
void GLStencilState::set_face_operation(int face, int pass, int depth_fail, int fail) {
    // Any face other than CullFront is taken as the back.
    const GLenum side = face == Tesk::CullFront ? GL_FRONT : GL_BACK;
    if (m_faces == FacesSeparate) {
        // OpenGL wants stencil fail, depth fail, pass: the reverse of this method's parameters.
        m_opSeparate(side, gl_face_op(fail), gl_face_op(depth_fail), gl_face_op(pass));
        return;
    }
    if (m_faces != FacesTwoSided) return;
    // Done on the first call only, until end_face_operations() clears the flag. The comparison and
    // masks are copied at that moment, so they should be set before the first face operation; a
    // later change reaches the active front side alone.
    if (!m_twoSideOn) {
        // The back side has a comparison and write mask of its own here: it
        // takes the front side's.
        const GLint function = get_int(GL_STENCIL_FUNC), reference = get_int(GL_STENCIL_REF);
        // Masks are unsigned bit patterns; the casts restore all ones from a query that returned
        // -1.
        const GLuint value_mask = static_cast<GLuint>(get_int(GL_STENCIL_VALUE_MASK));
        const GLuint write_mask = static_cast<GLuint>(get_int(GL_STENCIL_WRITEMASK));
        glEnable(GL_STENCIL_TEST_TWO_SIDE_EXT);
        // The queries above had to come first: they report the active side, which is still the
        // front until this line.
        m_activeFace(GL_BACK);
        glStencilFunc(static_cast<GLenum>(function), reference, value_mask);
        glStencilMask(write_mask);
        m_twoSideOn = true;
    }
    m_activeFace(side);
    glStencilOp(gl_face_op(fail), gl_face_op(depth_fail), gl_face_op(pass));
    // The front stays the active side between calls, because the other setters and getters of this
    // class act on whichever side is active.
    m_activeFace(GL_FRONT);
}

// Ends per-face operations. Harmless when none were set, which is how the constructor's first
// use_faces() reaches it.
void GLStencilState::end_face_operations() {
    if (m_faces == FacesSeparate && m_opSeparate) {
        // Both sides back to the front side's operations.
        const GLint fail = get_int(GL_STENCIL_FAIL), depth_fail = get_int(GL_STENCIL_PASS_DEPTH_FAIL),
                    pass = get_int(GL_STENCIL_PASS_DEPTH_PASS);
        // glStencilOp writes both sides at once, while the queries above read the front, so this
        // copies front to back.
        glStencilOp(static_cast<GLenum>(fail), static_cast<GLenum>(depth_fail), static_cast<GLenum>(pass));
    }
    if (m_twoSideOn) {
        // With the two-sided test off, the front side's state applies to both sides again, so
        // nothing has to be copied back.
        glDisable(GL_STENCIL_TEST_TWO_SIDE_EXT);
        m_twoSideOn = false;
    }
}

void GLStencilState::set_operation(int pass, int depth_fail, int fail) {
    // OpenGL takes them the other way round.
    glStencilOp(gl_stencil_op(fail), gl_stencil_op(depth_fail), gl_stencil_op(pass));
}

// OpenGL sets comparison, reference and value mask in one call, so this resets the mask to all
// ones. Call set_value_mask() afterwards: a mask of 0x0F set earlier is lost here.
void GLStencilState::set_function(int compare, int reference) { glStencilFunc(gl_compare(compare), reference, ~0u); }

void GLStencilState::set_value_mask(unsigned int mask) {
    // Reads back the comparison and reference and passes them again, since glStencilFunc cannot
    // change the mask alone.
    glStencilFunc(static_cast<GLenum>(get_int(GL_STENCIL_FUNC)), get_int(GL_STENCIL_REF), mask);
}

// Limits the bits glClear resets in the stencil buffer as well as those the operations write.
void GLStencilState::set_write_mask(unsigned int mask) { glStencilMask(mask); }
void GLStencilState::enable(bool on) { set_capability(GL_STENCIL_TEST, on); }

void GLStencilState::get_operation(int* pass, int* depth_fail, int* fail) {
    if (pass) *pass = engine_stencil_op(get_int(GL_STENCIL_PASS_DEPTH_PASS));
    if (fail) *fail = engine_stencil_op(get_int(GL_STENCIL_FAIL));
    if (depth_fail) *depth_fail = engine_stencil_op(get_int(GL_STENCIL_PASS_DEPTH_FAIL));
}

void GLStencilState::get_function(int* compare, int* reference) {
    if (compare) *compare = engine_compare(get_int(GL_STENCIL_FUNC));
    if (reference) *reference = get_int(GL_STENCIL_REF);
}

unsigned int GLStencilState::get_value_mask() { return static_cast<unsigned int>(get_int(GL_STENCIL_VALUE_MASK)); }
unsigned int GLStencilState::get_write_mask() { return static_cast<unsigned int>(get_int(GL_STENCIL_WRITEMASK)); }
bool GLStencilState::is_enabled() { return glIsEnabled(GL_STENCIL_TEST) != GL_FALSE; }

// Blend

void GLBlendState::enable(bool on) { set_capability(GL_BLEND, on); }

// The equation is ignored: no blend equation is sent to OpenGL, and get_function() reports 0 for
// it.
void GLBlendState::set_function(int, int source, int destination) {
    glBlendFunc(gl_blend_factor(source), gl_blend_factor(destination));
}

bool GLBlendState::is_enabled() { return glIsEnabled(GL_BLEND) != GL_FALSE; }

void GLBlendState::get_function(int* equation, int* source, int* destination) {
    if (equation) *equation = 0;
    if (source) *source = engine_blend_factor(get_int(GL_BLEND_SRC));
    if (destination) *destination = engine_blend_factor(get_int(GL_BLEND_DST));
}

// Fog

void GLFogState::enable(bool on) { set_capability(GL_FOG, on); }
// Has no OpenGL counterpart: the value is dropped and get_reserved() returns 0.
void GLFogState::set_reserved(int) {}
void GLFogState::set_mode(int mode) { glFogi(GL_FOG_MODE, static_cast<GLint>(gl_fog_mode(mode))); }
// Used by the two exponential modes; linear fog goes by set_range() instead.
void GLFogState::set_density(float density) { glFogf(GL_FOG_DENSITY, density); }

// Used by linear fog only: no fog up to start, full fog from end on.
void GLFogState::set_range(float start, float end) {
    glFogf(GL_FOG_START, start);
    glFogf(GL_FOG_END, end);
}

void GLFogState::set_color(float r, float g, float b, float a) {
    const GLfloat color[4] = {r, g, b, a};
    glFogfv(GL_FOG_COLOR, color);
}

bool GLFogState::is_enabled() { return glIsEnabled(GL_FOG) != GL_FALSE; }
int GLFogState::get_reserved() { return 0; }
int GLFogState::get_mode() { return engine_fog_mode(get_int(GL_FOG_MODE)); }

float GLFogState::get_density() {
    GLfloat density = 0;
    glGetFloatv(GL_FOG_DENSITY, &density);
    return density;
}

void GLFogState::get_range(float* start, float* end) {
    // One variable serves both queries; start is stored before the second query overwrites it.
    GLfloat v = 0;
    glGetFloatv(GL_FOG_START, &v);
    if (start) *start = v;
    glGetFloatv(GL_FOG_END, &v);
    if (end) *end = v;
}

void GLFogState::get_color(float* r, float* g, float* b, float* a) {
    GLfloat color[4] = {0, 0, 0, 0};
    glGetFloatv(GL_FOG_COLOR, color);
    store4(color, r, g, b, a);
}

// Material

void GLMaterialState::set_ambient(float r, float g, float b, float a) { set_material(GL_AMBIENT, r, g, b, a); }
void GLMaterialState::set_diffuse(float r, float g, float b, float a) { set_material(GL_DIFFUSE, r, g, b, a); }
void GLMaterialState::set_specular(float r, float g, float b, float a) { set_material(GL_SPECULAR, r, g, b, a); }
void GLMaterialState::set_emission(float r, float g, float b, float a) { set_material(GL_EMISSION, r, g, b, a); }
// OpenGL accepts 0 to 128; for a value outside that it records an error and keeps the old
// shininess.
void GLMaterialState::set_shininess(float shininess) { glMaterialf(GL_FRONT_AND_BACK, GL_SHININESS, shininess); }
void GLMaterialState::get_ambient(float* r, float* g, float* b, float* a) { get_material(GL_AMBIENT, r, g, b, a); }
void GLMaterialState::get_diffuse(float* r, float* g, float* b, float* a) { get_material(GL_DIFFUSE, r, g, b, a); }
void GLMaterialState::get_specular(float* r, float* g, float* b, float* a) { get_material(GL_SPECULAR, r, g, b, a); }
void GLMaterialState::get_emission(float* r, float* g, float* b, float* a) { get_material(GL_EMISSION, r, g, b, a); }

float GLMaterialState::get_shininess() {
    GLfloat shininess = 0;
    glGetMaterialfv(GL_FRONT, GL_SHININESS, &shininess);
    return shininess;
}

// Cull

void GLCullState::enable(bool on) { set_capability(GL_CULL_FACE, on); }
// Names the side that is discarded, not the one drawn; any value but CullFront discards the back.
void GLCullState::set_cull_face(int face) { glCullFace(face == Tesk::CullFront ? GL_FRONT : GL_BACK); }
void GLCullState::set_front_face(int winding) { glFrontFace(winding == Tesk::FrontClockwise ? GL_CW : GL_CCW); }
bool GLCullState::is_enabled() { return glIsEnabled(GL_CULL_FACE) == GL_TRUE; }
int GLCullState::get_cull_face() { return get_int(GL_CULL_FACE_MODE) == GL_FRONT ? Tesk::CullFront : Tesk::CullBack; }

// Queries the winding from OpenGL, as the other getters do, so a change made directly through
// OpenGL shows up here.
int GLCullState::get_front_face() {
    return get_int(GL_FRONT_FACE) == GL_CW ? Tesk::FrontClockwise : Tesk::FrontCounterClockwise;
}

} // namespace GLTesk
