// Render states: set through the engine, read back through both the
// engine's getters and OpenGL's own glGet, with the translation tables.

#include <climits>
#include <string>

#include <GL/gl.h>
#include <GL/glext.h>
#include <gtest/gtest.h>

#include "support/DeviceFixture.h"
#include "tesk/RenderStates.h"
#include "tesk/Texture.h"
#include "tesk/gl/GLStates.h"
#include "tesk/gl/GLTextureState.h"

namespace {

using tesk_test::DeviceTest;

// Each test sets a render state through the device's state objects, reads it back with glGet and
// usually with the engine's own getter, so a wrong translation in either direction shows. Engine
// values are small integers, and tables or case lists pair them with the OpenGL enums they must
// become. Some tests set OpenGL directly instead, to see what the getters or the remembered state
// make of it. The stencil drawing tests go further and read pixels back, since correct settings
// alone do not show that the counting works. The texture tests add a bound texture of their own on
// top of the common fixture, and depend on the remembered active unit agreeing with OpenGL's.
GLint gl_int(GLenum name) {
    GLint v = 0;
    glGetIntegerv(name, &v);
    return v;
}

// Holds one value, so it suits single-valued names only; GL_DEPTH_RANGE writes two floats and is
// read into an array instead. A name OpenGL rejects leaves v at 0 and records an error, which the
// fixture's TearDown reports.
GLfloat gl_float(GLenum name) {
    GLfloat v = 0;
    glGetFloatv(name, &v);
    return v;
}

// OpenGL keeps an error flag until it is queried, so a bad enum passed anywhere in a test body
// fails that test at its end, even if no expectation looked at the value concerned.
class RenderStateTest : public DeviceTest {
protected:
    void TearDown() override { EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR)); }
};

// The position is the engine's compare value: 4 is GL_GREATER, 7 is GL_NEVER. OpenGL's own enums
// start with GL_NEVER, so the translation is not a plain offset and this order must not be
// changed.
const GLenum CompareValues[] = {GL_ALWAYS, GL_LESS, GL_LEQUAL, GL_EQUAL, GL_GREATER, GL_GEQUAL, GL_NOTEQUAL, GL_NEVER};
// Indexed by the engine's stencil operation, 0 to 5: 3 is GL_INCR and 4 is GL_DECR. The wrapping
// operations are not in this table.
const GLenum StencilOpValues[] = {GL_KEEP, GL_ZERO, GL_REPLACE, GL_INCR, GL_DECR, GL_INVERT};
// clang-format off
const GLenum BlendValues[] = {GL_ZERO,      GL_ONE,       GL_SRC_COLOR,           GL_ONE_MINUS_SRC_COLOR,
                              GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_DST_COLOR, GL_ONE_MINUS_DST_COLOR,
                              GL_DST_ALPHA, GL_ONE_MINUS_DST_ALPHA, GL_SRC_ALPHA_SATURATE};
// clang-format on

TEST_F(RenderStateTest, DeviceOwnsOneOfEach) {
    EXPECT_NE(device().depth_test_state(), nullptr);
    EXPECT_NE(device().alpha_test_state(), nullptr);
    EXPECT_NE(device().stencil_state(), nullptr);
    EXPECT_NE(device().blend_state(), nullptr);
    EXPECT_NE(device().fog_state(), nullptr);
    EXPECT_NE(device().material_state(), nullptr);
    EXPECT_NE(device().cull_state(), nullptr);
    EXPECT_NE(device().texture_state(), nullptr);
    // Asking twice must give the same object, because callers fetch a state again for each use
    // instead of keeping the pointer.
    EXPECT_EQ(device().depth_test_state(), device().depth_test_state());
}

TEST_F(RenderStateTest, EnableAndDisableReachOpenGL) {
    Tesk::Device3D& d = device();
    struct Case {
        const char* name;
        GLenum capability;
        std::function<void(bool)> enable;
        std::function<bool()> is_enabled;
    };
    // The lambdas capture the device by reference and fetch the state on each call, so they must
    // not outlive this test.
    const Case cases[] = {
        {"depth", GL_DEPTH_TEST, [&](bool on) { d.depth_test_state()->enable(on); },
         [&] { return d.depth_test_state()->is_enabled(); }},
        {"alpha", GL_ALPHA_TEST, [&](bool on) { d.alpha_test_state()->enable(on); },
         [&] { return d.alpha_test_state()->is_enabled(); }},
        {"stencil", GL_STENCIL_TEST, [&](bool on) { d.stencil_state()->enable(on); },
         [&] { return d.stencil_state()->is_enabled(); }},
        {"blend", GL_BLEND, [&](bool on) { d.blend_state()->enable(on); },
         [&] { return d.blend_state()->is_enabled(); }},
        {"fog", GL_FOG, [&](bool on) { d.fog_state()->enable(on); }, [&] { return d.fog_state()->is_enabled(); }},
        {"cull", GL_CULL_FACE, [&](bool on) { d.cull_state()->enable(on); },
         [&] { return d.cull_state()->is_enabled(); }},
    };
    for (const Case& c : cases) {
        // On, off, on covers both transitions whatever the state was at the start: if it was
        // already on, the first step alone would prove nothing.
        for (bool on : {true, false, true}) {
            c.enable(on);
            EXPECT_EQ(glIsEnabled(c.capability), on ? GL_TRUE : GL_FALSE) << c.name << " " << on;
            EXPECT_EQ(c.is_enabled(), on) << c.name << " " << on;
        }
    }
}

TEST_F(RenderStateTest, CompareFunctionsTranslateBothWays) {
    Tesk::DepthTestState* depth = device().depth_test_state();
    for (int compare = 0; compare < 8; ++compare) {
        depth->set_function(compare);
        EXPECT_EQ(gl_int(GL_DEPTH_FUNC), static_cast<GLint>(CompareValues[compare])) << compare;
        EXPECT_EQ(depth->get_function(), compare);
    }
}

TEST_F(RenderStateTest, DepthWriteAndRange) {
    Tesk::DepthTestState* depth = device().depth_test_state();
    depth->set_write(false);
    EXPECT_EQ(gl_int(GL_DEPTH_WRITEMASK), GL_FALSE);
    EXPECT_FALSE(depth->get_write());
    depth->set_write(true);
    EXPECT_TRUE(depth->get_write());

    // Both numbers are exact in binary and inside 0 to 1, the range OpenGL clamps depth bounds to,
    // so they come back unchanged.
    depth->set_range(0.25f, 0.75f);
    GLfloat range[2];
    glGetFloatv(GL_DEPTH_RANGE, range);
    EXPECT_FLOAT_EQ(range[0], 0.25f);
    EXPECT_FLOAT_EQ(range[1], 0.75f);
    float n = 0, f = 0;
    depth->get_range(&n, &f);
    EXPECT_FLOAT_EQ(n, 0.25f);
    EXPECT_FLOAT_EQ(f, 0.75f);
}

TEST_F(RenderStateTest, AlphaReferenceIsNotScaled) {
    Tesk::AlphaTestState* alpha = device().alpha_test_state();
    // The integer 1 reaches OpenGL as 1.0, not as 1/255. It does not round trip either:
    // get_function reads the reference as an integer, which turns 1.0 into the largest int.
    alpha->set_function(Tesk::CompareGreater, 1);
    EXPECT_EQ(gl_int(GL_ALPHA_TEST_FUNC), GL_GREATER);
    EXPECT_FLOAT_EQ(gl_float(GL_ALPHA_TEST_REF), 1.0f);
    int compare = -1;
    unsigned int reference = 0;
    alpha->get_function(&compare, &reference);
    EXPECT_EQ(compare, Tesk::CompareGreater);
    // OpenGL's integer mapping of 1.0.
    EXPECT_EQ(reference, static_cast<unsigned int>(INT_MAX));

    // Anything above 1 clamps: no scaling by 255.
    alpha->set_function(Tesk::CompareLess, 128);
    // Scaling would have given about 0.502 for 128; passed on as it is, 128.0 is clamped to 1.0.
    EXPECT_FLOAT_EQ(gl_float(GL_ALPHA_TEST_REF), 1.0f);
    // Zero is the reference that does come back as it went in.
    alpha->set_function(Tesk::CompareNotEqual, 0);
    alpha->get_function(&compare, &reference);
    EXPECT_EQ(compare, Tesk::CompareNotEqual);
    EXPECT_EQ(reference, 0u);
}

// The engine takes pass, depth fail, fail, while glStencilOp takes fail, depth fail, pass. The
// outer two have to be swapped on the way in and again on the way out.
TEST_F(RenderStateTest, StencilOperationsGoInReverseOrder) {
    Tesk::StencilState* stencil = device().stencil_state();
    struct Case {
        int pass, depth_fail, fail;
    };
    // The first two cases have equal outer values and could not reveal a missing swap; the last
    // three can. For {1, 2, 3} OpenGL must hold GL_ZERO for pass, GL_REPLACE for depth fail and
    // GL_INCR for fail.
    const Case cases[] = {{0, 3, 0}, {0, 4, 0}, {1, 2, 3}, {5, 0, 4}, {2, 5, 1}};
    for (const Case& c : cases) {
        stencil->set_operation(c.pass, c.depth_fail, c.fail);
        EXPECT_EQ(gl_int(GL_STENCIL_FAIL), static_cast<GLint>(StencilOpValues[c.fail]));
        EXPECT_EQ(gl_int(GL_STENCIL_PASS_DEPTH_FAIL), static_cast<GLint>(StencilOpValues[c.depth_fail]));
        EXPECT_EQ(gl_int(GL_STENCIL_PASS_DEPTH_PASS), static_cast<GLint>(StencilOpValues[c.pass]));
        int pass = -1, depth_fail = -1, fail = -1;
        stencil->get_operation(&pass, &depth_fail, &fail);
        EXPECT_EQ(pass, c.pass);
        EXPECT_EQ(depth_fail, c.depth_fail);
        EXPECT_EQ(fail, c.fail);
    }
}

TEST_F(RenderStateTest, StencilOperationsReadBackFromOpenGL) {
    Tesk::StencilState* stencil = device().stencil_state();
    // Set behind the engine's back, so the getter has to ask OpenGL and not a stored copy. In
    // OpenGL's order this is fail, depth fail, pass, hence 1, 0 and 5 below.
    glStencilOp(GL_ZERO, GL_KEEP, GL_INVERT);
    int pass = -1, depth_fail = -1, fail = -1;
    stencil->get_operation(&pass, &depth_fail, &fail);
    EXPECT_EQ(pass, 5);
    EXPECT_EQ(depth_fail, 0);
    EXPECT_EQ(fail, 1);
    // Wrapping increments have no engine value: they read back as keep.
    glStencilOp(GL_INCR_WRAP, GL_DECR_WRAP, GL_DECR);
    // Pass was given GL_DECR and reads as 4; fail and depth fail were given the wrapping
    // operations and both read as 0.
    stencil->get_operation(&pass, &depth_fail, &fail);
    EXPECT_EQ(pass, 4);
    EXPECT_EQ(depth_fail, 0);
    EXPECT_EQ(fail, 0);
}

TEST_F(RenderStateTest, StencilFunctionComparesAllBitsUntilTheMaskIsSet) {
    Tesk::StencilState* stencil = device().stencil_state();
    stencil->set_function(Tesk::CompareEqual, 3);
    EXPECT_EQ(gl_int(GL_STENCIL_FUNC), GL_EQUAL);
    EXPECT_EQ(gl_int(GL_STENCIL_REF), 3);
    // Only the low eight bits are compared: the mask may read back as all ones across the whole
    // int, wider than the stencil values in use here.
    EXPECT_EQ(static_cast<unsigned int>(gl_int(GL_STENCIL_VALUE_MASK)) & 0xff, 0xffu);
    EXPECT_EQ(stencil->get_value_mask() & 0xff, 0xffu);

    // glStencilFunc takes comparison, reference and mask together, so changing the mask has to
    // pass on the other two. Equal and 3 must still be there afterwards.
    stencil->set_value_mask(0x0f);
    EXPECT_EQ(stencil->get_value_mask(), 0x0fu);
    int compare = -1, reference = -1;
    stencil->get_function(&compare, &reference);
    EXPECT_EQ(compare, Tesk::CompareEqual);
    EXPECT_EQ(reference, 3);

    // A new function puts the mask back to all bits, so a caller who wants a narrower mask must
    // set it after set_function, not before.
    stencil->set_function(Tesk::CompareNotEqual, 1);
    EXPECT_EQ(stencil->get_value_mask() & 0xff, 0xffu);

    stencil->set_write_mask(0x3c);
    EXPECT_EQ(gl_int(GL_STENCIL_WRITEMASK), 0x3c);
    EXPECT_EQ(stencil->get_write_mask(), 0x3cu);
}

// The shadow passes rely on the stencil test really counting: increment and
// decrement where the depth test fails, then test for non-zero.
TEST_F(RenderStateTest, StencilStateDrivesTheStencilBuffer) {
    // Without stencil bits the counting below would have no effect, so the test stops here instead
    // of failing later with a misleading count.
    ASSERT_EQ(gl_int(GL_STENCIL_BITS), StencilBits);
    Tesk::StencilState* stencil = device().stencil_state();
    Tesk::DepthTestState* depth = device().depth_test_state();
    // With both matrices at identity the vertices are already clip coordinates, so a quad from -1
    // to 1 covers the whole viewport, including the centre pixel read back later.
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glDisable(GL_TEXTURE_2D);
    device().clear_stencil(0);
    device().clear_depth(0.0f); // everything fails the depth test
    device().clear(Tesk::ClearDepth | Tesk::ClearStencil);
    // The depth buffer holds 0 and the comparison is less-than, so no fragment can pass. Each quad
    // therefore applies the depth-fail operation, the second argument of set_operation.
    depth->enable(true);
    depth->set_function(Tesk::CompareLess);
    stencil->enable(true);
    stencil->set_function(Tesk::CompareAlways, 0);
    stencil->set_write_mask(0xff);
    auto quad = [] {
        glBegin(GL_QUADS);
        glVertex3f(-1, -1, 0);
        glVertex3f(1, -1, 0);
        glVertex3f(1, 1, 0);
        glVertex3f(-1, 1, 0);
        glEnd();
    };
    // Three increments take the cleared 0 to 3, and the one decrement after them leaves 2. Had the
    // depth-fail operation landed in another slot, the count would have stayed at 0.
    stencil->set_operation(Tesk::StencilKeep, Tesk::StencilIncrement, Tesk::StencilKeep);
    quad();
    quad();
    quad();
    stencil->set_operation(Tesk::StencilKeep, Tesk::StencilDecrement, Tesk::StencilKeep);
    quad();
    GLubyte s = 0;
    glReadPixels(WindowWidth / 2, WindowHeight / 2, 1, 1, GL_STENCIL_INDEX, GL_UNSIGNED_BYTE, &s);
    EXPECT_EQ(s, 2);
    stencil->enable(false);
}

// Shadow volumes in one pass: back faces count up and front faces down where
// the depth test fails, wrapping around, through each way the device offers;
// without one, the faces keep sharing one set of operations.
TEST_F(RenderStateTest, StencilFacesCountOnTheirOwn) {
    // Choosing how faces are told apart belongs to the OpenGL class, not the engine's interface,
    // hence the downcast; it holds only while the device under test is the OpenGL one.
    auto* stencil = static_cast<GLTesk::GLStencilState*>(device().stencil_state());
    Tesk::DepthTestState* depth = device().depth_test_state();
    Tesk::CullState* cull = device().cull_state();
    // Kept so that the way the device picked for itself can be put back at the end.
    const GLTesk::GLStencilState::Faces chosen = stencil->faces();
    EXPECT_NE(chosen, GLTesk::GLStencilState::FacesShared) << "Mesa has OpenGL 2.0";
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glDisable(GL_TEXTURE_2D);
    // Culling has to be off: a culled face is dropped before the stencil test, and one of the two
    // counts would never happen.
    cull->enable(false);
    depth->enable(true);
    depth->set_function(Tesk::CompareLess);
    stencil->enable(true);
    stencil->set_function(Tesk::CompareAlways, 0);
    stencil->set_write_mask(0xff);
    // Counter-clockwise faces the viewer, clockwise turns away.
    auto quad = [](bool front) {
        // The corners run counter-clockwise from the lower left. Taking them as 3 - i starts at
        // the upper left and runs clockwise, which turns the same square into a back face.
        const float x[4] = {-1, 1, 1, -1}, y[4] = {-1, -1, 1, 1};
        glBegin(GL_QUADS);
        for (int i = 0; i < 4; i++) {
            const int k = front ? i : 3 - i;
            glVertex3f(x[k], y[k], 0);
        }
        glEnd();
    };
    struct Case {
        int back, front;
        GLubyte expected;
    };
    // The expected value is back minus front, modulo 256. With {1, 3, 254} the count goes 1, 0,
    // 255, 254; a saturating decrement would have stuck at 0. Equal numbers of both faces cancel
    // out.
    const Case cases[] = {{3, 1, 2}, {1, 3, 254}, {0, 1, 255}, {2, 2, 0}, {0, 0, 0}};
    const GLTesk::GLStencilState::Faces ways[] = {GLTesk::GLStencilState::FacesSeparate,
                                                  GLTesk::GLStencilState::FacesTwoSided};
    int ways_tried = 0;
    for (GLTesk::GLStencilState::Faces way : ways) {
        // A way the device does not offer is refused and skipped; the count of ways tried is
        // checked after the loop, so that skipping cannot hide a missing one.
        if (!stencil->use_faces(way)) continue;
        ways_tried++;
        ASSERT_TRUE(stencil->separate_faces());
        for (const Case& c : cases) {
            SCOPED_TRACE(std::to_string(way) + ": " + std::to_string(c.back) + " back, " + std::to_string(c.front) +
                         " front");
            device().clear_stencil(0);
            device().clear_depth(0.0f); // everything fails the depth test
            device().clear(Tesk::ClearDepth | Tesk::ClearStencil);
            // Both faces need their own operation before anything is drawn: back faces count up,
            // front faces count down, and both only where the depth test fails.
            stencil->set_face_operation(Tesk::CullBack, Tesk::StencilKeep, Tesk::StencilIncrementWrap,
                                        Tesk::StencilKeep);
            stencil->set_face_operation(Tesk::CullFront, Tesk::StencilKeep, Tesk::StencilDecrementWrap,
                                        Tesk::StencilKeep);
            for (int i = 0; i < c.back; i++) quad(false);
            for (int i = 0; i < c.front; i++) quad(true);
            // Ends the separate operations once the drawing is done, so that the next
            // set_operation governs both faces again.
            stencil->end_face_operations();
            GLubyte s = 0;
            glReadPixels(WindowWidth / 2, WindowHeight / 2, 1, 1, GL_STENCIL_INDEX, GL_UNSIGNED_BYTE, &s);
            EXPECT_EQ(s, c.expected);
        }
        // Afterwards both sides follow set_operation again: a saturating
        // decrement on a back face stops at 0.
        device().clear(Tesk::ClearDepth | Tesk::ClearStencil);
        // A leftover wrapping increment on the back face would give 1 here, and a leftover
        // wrapping decrement 255.
        stencil->set_operation(Tesk::StencilKeep, Tesk::StencilDecrement, Tesk::StencilKeep);
        quad(false);
        // Starts at 9 so that a read which writes nothing cannot pass for the expected 0.
        GLubyte s = 9;
        glReadPixels(WindowWidth / 2, WindowHeight / 2, 1, 1, GL_STENCIL_INDEX, GL_UNSIGNED_BYTE, &s);
        EXPECT_EQ(s, 0) << way;
        EXPECT_EQ(gl_int(GL_STENCIL_BACK_PASS_DEPTH_FAIL), GL_DECR) << way;
    }
    // The separate way is expected on every run, the two-sided one only with its extension, which
    // makes the total 1 or 2.
    EXPECT_EQ(ways_tried, 1 + device().extension_present("GL_EXT_stencil_two_side"));

    // With shared faces, set_face_operation must leave the common operations alone: the increment
    // set just before survives the attempt to give front faces a decrement.
    ASSERT_TRUE(stencil->use_faces(GLTesk::GLStencilState::FacesShared));
    EXPECT_FALSE(stencil->separate_faces());
    stencil->set_operation(Tesk::StencilKeep, Tesk::StencilIncrement, Tesk::StencilKeep);
    stencil->set_face_operation(Tesk::CullFront, Tesk::StencilKeep, Tesk::StencilDecrementWrap, Tesk::StencilKeep);
    EXPECT_EQ(gl_int(GL_STENCIL_PASS_DEPTH_FAIL), GL_INCR) << "no face of its own without the means";
    // A number that is none of the known ways is refused, and the device's first choice is then
    // restored.
    EXPECT_FALSE(stencil->use_faces(static_cast<GLTesk::GLStencilState::Faces>(7)));
    EXPECT_TRUE(stencil->use_faces(chosen));
    stencil->enable(false);
    cull->enable(true);
}

TEST_F(RenderStateTest, BlendFactorsTranslateBothWays) {
    Tesk::BlendState* blend = device().blend_state();
    // Source runs up while destination runs down, so each of the 11 factors is used in both roles
    // and the two differ except at 5. Swapped arguments would show at once.
    for (int source = 0; source < 11; ++source) {
        int destination = 10 - source;
        // The first argument has no effect in OpenGL: 7 goes in and 0 comes back.
        blend->set_function(7, source, destination);
        EXPECT_EQ(gl_int(GL_BLEND_SRC), static_cast<GLint>(BlendValues[source])) << source;
        EXPECT_EQ(gl_int(GL_BLEND_DST), static_cast<GLint>(BlendValues[destination])) << destination;
        int e = -1, s = -1, d = -1;
        blend->get_function(&e, &s, &d);
        EXPECT_EQ(e, 0);
        EXPECT_EQ(s, source);
        EXPECT_EQ(d, destination);
    }
    // The lit pass adds its light.
    blend->set_function(0, Tesk::BlendOne, Tesk::BlendOne);
    EXPECT_EQ(gl_int(GL_BLEND_SRC), GL_ONE);
    EXPECT_EQ(gl_int(GL_BLEND_DST), GL_ONE);
}

TEST_F(RenderStateTest, FogModeDefaultsToLinear) {
    Tesk::FogState* fog = device().fog_state();
    struct Case {
        int mode;
        GLenum gl;
        int read_back;
    };
    // Mode 9 follows GL_EXP, so finding GL_LINEAR there means it was really set and not left over.
    // Unknown modes read back as 1, not as the number given.
    const Case cases[] = {{2, GL_EXP, 2}, {3, GL_EXP2, 3},   {1, GL_LINEAR, 1},
                          {2, GL_EXP, 2}, {9, GL_LINEAR, 1}, {0, GL_LINEAR, 1}};
    for (const Case& c : cases) {
        fog->set_mode(c.mode);
        EXPECT_EQ(gl_int(GL_FOG_MODE), static_cast<GLint>(c.gl)) << c.mode;
        EXPECT_EQ(fog->get_mode(), c.read_back) << c.mode;
    }
}

TEST_F(RenderStateTest, FogValuesRoundTrip) {
    Tesk::FogState* fog = device().fog_state();
    fog->set_density(0.35f);
    fog->set_range(2.5f, 40);
    fog->set_color(0.1f, 0.2f, 0.3f, 0.4f);
    EXPECT_FLOAT_EQ(gl_float(GL_FOG_DENSITY), 0.35f);
    EXPECT_FLOAT_EQ(gl_float(GL_FOG_START), 2.5f);
    EXPECT_FLOAT_EQ(gl_float(GL_FOG_END), 40);
    EXPECT_FLOAT_EQ(fog->get_density(), 0.35f);
    float start = 0, end = 0;
    fog->get_range(&start, &end);
    EXPECT_FLOAT_EQ(start, 2.5f);
    EXPECT_FLOAT_EQ(end, 40);
    float r = 0, g = 0, b = 0, a = 0;
    fog->get_color(&r, &g, &b, &a);
    EXPECT_FLOAT_EQ(r, 0.1f);
    EXPECT_FLOAT_EQ(g, 0.2f);
    EXPECT_FLOAT_EQ(b, 0.3f);
    EXPECT_FLOAT_EQ(a, 0.4f);
    // The reserved value is accepted and dropped: 5 goes in, 0 comes out.
    fog->set_reserved(5);
    EXPECT_EQ(fog->get_reserved(), 0);
}

TEST_F(RenderStateTest, MaterialSetsBothFacesAndReadsTheFront) {
    Tesk::MaterialState* material = device().material_state();
    struct Case {
        GLenum name;
        std::function<void(float, float, float, float)> set;
        std::function<void(float*, float*, float*, float*)> get;
    };
    const Case cases[] = {
        {GL_AMBIENT, [&](float r, float g, float b, float a) { material->set_ambient(r, g, b, a); },
         [&](float* r, float* g, float* b, float* a) { material->get_ambient(r, g, b, a); }},
        {GL_DIFFUSE, [&](float r, float g, float b, float a) { material->set_diffuse(r, g, b, a); },
         [&](float* r, float* g, float* b, float* a) { material->get_diffuse(r, g, b, a); }},
        {GL_SPECULAR, [&](float r, float g, float b, float a) { material->set_specular(r, g, b, a); },
         [&](float* r, float* g, float* b, float* a) { material->get_specular(r, g, b, a); }},
        {GL_EMISSION, [&](float r, float g, float b, float a) { material->set_emission(r, g, b, a); },
         [&](float* r, float* g, float* b, float* a) { material->get_emission(r, g, b, a); }},
    };
    float k = 0.1f;
    for (const Case& c : cases) {
        // k grows by 0.1 per property, so ambient starts at 0.1 and diffuse at 0.2. No two
        // properties get the same four numbers, and mixing up properties or components fails.
        c.set(k, k + 0.1f, k + 0.2f, k + 0.3f);
        // OpenGL keeps the two faces apart and answers for one at a time, whereas the engine's
        // getter gives a single answer, so the back face can only be checked here.
        for (GLenum face : {GL_FRONT, GL_BACK}) {
            GLfloat v[4];
            glGetMaterialfv(face, c.name, v);
            EXPECT_FLOAT_EQ(v[0], k) << c.name;
            EXPECT_FLOAT_EQ(v[3], k + 0.3f) << c.name;
        }
        float r = 0, g = 0, b = 0, a = 0;
        c.get(&r, &g, &b, &a);
        EXPECT_FLOAT_EQ(r, k);
        EXPECT_FLOAT_EQ(g, k + 0.1f);
        EXPECT_FLOAT_EQ(b, k + 0.2f);
        EXPECT_FLOAT_EQ(a, k + 0.3f);
        k += 0.1f;
    }
    material->set_shininess(42);
    GLfloat back = 0;
    glGetMaterialfv(GL_BACK, GL_SHININESS, &back);
    EXPECT_FLOAT_EQ(back, 42);
    EXPECT_FLOAT_EQ(material->get_shininess(), 42);
}

TEST_F(RenderStateTest, CullFaceAndWindingDefaultToBackAndCounterClockwise) {
    Tesk::CullState* cull = device().cull_state();
    struct Case {
        int face;
        GLenum gl;
        int read_back;
    };
    // Only 2 selects the front; 7 falls back to GL_BACK and reads as 1. It comes after a 2, so the
    // fallback has to be written, not just left in place.
    for (const Case& c : {Case{2, GL_FRONT, 2}, Case{1, GL_BACK, 1}, Case{2, GL_FRONT, 2}, Case{7, GL_BACK, 1}}) {
        cull->set_cull_face(c.face);
        EXPECT_EQ(gl_int(GL_CULL_FACE_MODE), static_cast<GLint>(c.gl)) << c.face;
        EXPECT_EQ(cull->get_cull_face(), c.read_back);
    }
    // Here 1 is the special value, clockwise, and other numbers give counter-clockwise, which
    // reads back as 2. The 0 case follows a clockwise one for the same reason as above.
    for (const Case& c : {Case{1, GL_CW, 1}, Case{2, GL_CCW, 2}, Case{1, GL_CW, 1}, Case{0, GL_CCW, 2}}) {
        cull->set_front_face(c.face);
        EXPECT_EQ(gl_int(GL_FRONT_FACE), static_cast<GLint>(c.gl)) << c.face;
        EXPECT_EQ(cull->get_front_face(), c.read_back);
    }
    // The engine has no value for culling both faces; set directly in OpenGL, it reads back as 1,
    // the same as back.
    glCullFace(GL_FRONT_AND_BACK);
    EXPECT_EQ(cull->get_cull_face(), 1);
}

// Texture state

class TextureStateTest : public RenderStateTest {
protected:
    GLTesk::GLTextureState& state() { return *static_cast<GLTesk::GLTextureState*>(device().texture_state()); }
    // Filter and wrap belong to the bound texture object, not to the unit, so each test gets a
    // fresh one. The base SetUp has to run first, because the OpenGL calls need its device.
    void SetUp() override {
        RenderStateTest::SetUp();
        glGenTextures(1, &m_name);
        glBindTexture(GL_TEXTURE_2D, m_name);
    }
    // The texture goes before the base TearDown, whose error check then covers the deletion too.
    void TearDown() override {
        glDeleteTextures(1, &m_name);
        RenderStateTest::TearDown();
    }
    GLuint m_name = 0;
};

TEST_F(TextureStateTest, UnitsComeFromTheMultitextureExtension) {
    ASSERT_TRUE(device().extension_present("GL_ARB_multitexture"));
    EXPECT_EQ(state().unit_count(), gl_int(GL_MAX_TEXTURE_UNITS_ARB));
    EXPECT_GE(state().unit_count(), 2);
    // Engine units count from 1. The unit for textures and the one for coordinate arrays are
    // tracked separately, as OpenGL does, and both start at the first.
    EXPECT_EQ(state().active_unit(), 1);
    EXPECT_EQ(state().active_client_unit(), 1);
}

TEST_F(TextureStateTest, MinificationFromFilterAndMipmapMode) {
    struct Case {
        int min, mag, mip;
        GLenum gl_min, gl_mag;
        int read_min, read_mag, read_mip;
    };
    // OpenGL folds the minification filter and the mipmap mode into one enum: min 2 with mip 2
    // becomes GL_LINEAR_MIPMAP_NEAREST, linear within a level and the nearest level chosen. Mode 1
    // means no mipmaps, as does the unknown 7 in the last case. The getter has to split the enum
    // into two numbers again.
    const Case cases[] = {
        {1, 1, 1, GL_NEAREST, GL_NEAREST, 1, 1, 1},
        {2, 2, 1, GL_LINEAR, GL_LINEAR, 2, 2, 1},
        {1, 2, 2, GL_NEAREST_MIPMAP_NEAREST, GL_LINEAR, 1, 2, 2},
        {2, 1, 2, GL_LINEAR_MIPMAP_NEAREST, GL_NEAREST, 2, 1, 2},
        {1, 2, 3, GL_NEAREST_MIPMAP_LINEAR, GL_LINEAR, 1, 2, 3},
        {2, 2, 3, GL_LINEAR_MIPMAP_LINEAR, GL_LINEAR, 2, 2, 3},
        // A filter that is neither gives linear whatever the mipmap mode.
        {5, 2, 2, GL_LINEAR, GL_LINEAR, 2, 2, 1},
        {0, 2, 3, GL_LINEAR, GL_LINEAR, 2, 2, 1},
        {1, 9, 7, GL_NEAREST, GL_LINEAR, 1, 2, 1},
    };
    for (const Case& c : cases) {
        state().set_filter(1, c.min, c.mag, c.mip);
        GLint min = 0, mag = 0;
        glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, &min);
        glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, &mag);
        std::string where = std::to_string(c.min) + "," + std::to_string(c.mag) + "," + std::to_string(c.mip);
        EXPECT_EQ(min, static_cast<GLint>(c.gl_min)) << where;
        EXPECT_EQ(mag, static_cast<GLint>(c.gl_mag)) << where;
        int rmin = 0, rmag = 0, rmip = 0;
        state().get_filter(1, &rmin, &rmag, &rmip);
        EXPECT_EQ(rmin, c.read_min) << where;
        EXPECT_EQ(rmag, c.read_mag) << where;
        EXPECT_EQ(rmip, c.read_mip) << where;
    }
}

TEST_F(TextureStateTest, WrapClampsOnlyForTwo) {
    struct Case {
        int s, t;
        GLenum gl_s, gl_t;
    };
    // The last case follows one that clamps both directions, so 0 and 3 must actively set
    // GL_REPEAT. They read back as 1.
    for (const Case& c : {Case{2, 1, GL_CLAMP, GL_REPEAT}, Case{1, 2, GL_REPEAT, GL_CLAMP},
                          Case{2, 2, GL_CLAMP, GL_CLAMP}, Case{0, 3, GL_REPEAT, GL_REPEAT}}) {
        state().set_wrap(1, c.s, c.t);
        GLint s = 0, t = 0;
        glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, &s);
        glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, &t);
        EXPECT_EQ(s, static_cast<GLint>(c.gl_s));
        EXPECT_EQ(t, static_cast<GLint>(c.gl_t));
        int rs = 0, rt = 0;
        state().get_wrap(1, &rs, &rt);
        EXPECT_EQ(rs, c.gl_s == GL_CLAMP ? 2 : 1);
        EXPECT_EQ(rt, c.gl_t == GL_CLAMP ? 2 : 1);
    }
}

// Engine unit n is OpenGL unit n - 1.
TEST_F(TextureStateTest, EngineUnitsMapOntoOpenGLUnits) {
    // Enabling 2D texturing applies to the active unit alone, so the call has to switch units
    // first, and it leaves that unit active. The glIsEnabled checks here rely on that.
    state().enable(2, true);
    EXPECT_EQ(gl_int(GL_ACTIVE_TEXTURE_ARB), GL_TEXTURE1_ARB);
    EXPECT_EQ(glIsEnabled(GL_TEXTURE_2D), GL_TRUE);
    EXPECT_EQ(state().active_unit(), 2);

    state().enable(1, false);
    EXPECT_EQ(gl_int(GL_ACTIVE_TEXTURE_ARB), GL_TEXTURE0_ARB);
    EXPECT_EQ(glIsEnabled(GL_TEXTURE_2D), GL_FALSE);
    // Looks at the second unit directly, to see that disabling the first left it on. The switch
    // back afterwards matters: the state still believes engine unit 1 is active, and OpenGL must
    // agree.
    glActiveTexture(GL_TEXTURE1_ARB);
    EXPECT_EQ(glIsEnabled(GL_TEXTURE_2D), GL_TRUE);
    glActiveTexture(GL_TEXTURE0_ARB);

    const float coords[8] = {0, 0, 1, 0, 1, 1, 0, 1};
    // Coordinate arrays follow the client-side active unit, which moves to 3 without touching the
    // texture unit. OpenGL keeps only the pointer, so the array is disabled again while coords
    // still exists.
    state().set_texcoord_array(3, 2, 0, coords);
    EXPECT_EQ(gl_int(GL_CLIENT_ACTIVE_TEXTURE_ARB), GL_TEXTURE2_ARB);
    EXPECT_EQ(glIsEnabled(GL_TEXTURE_COORD_ARRAY), GL_TRUE);
    EXPECT_EQ(gl_int(GL_TEXTURE_COORD_ARRAY_SIZE), 2);
    state().disable_texcoord_array(3);
    EXPECT_EQ(glIsEnabled(GL_TEXTURE_COORD_ARRAY), GL_FALSE);
    EXPECT_EQ(state().active_client_unit(), 3);
}

// The state remembers unit 1 is active and never switches for it: if it
// did, enabling unit 1 here would land on OpenGL unit 0 instead of 1.
TEST_F(TextureStateTest, RepeatedUseOfOneUnitNeverSwitchesUnits) {
    glActiveTexture(GL_TEXTURE1_ARB); // behind the state's back
    // Turned off first, so that finding it on at the end can only come from the enable calls
    // below.
    glDisable(GL_TEXTURE_2D);
    state().enable(1, true);
    state().set_filter(1, 1, 1, 1);
    state().enable(1, true);
    EXPECT_EQ(gl_int(GL_ACTIVE_TEXTURE_ARB), GL_TEXTURE1_ARB);
    EXPECT_EQ(glIsEnabled(GL_TEXTURE_2D), GL_TRUE);
    // Brings OpenGL back in line with the unit the state remembers.
    glActiveTexture(GL_TEXTURE0_ARB);
}

TEST_F(TextureStateTest, UnitsTheDeviceLacksAreIgnored) {
    const int count = state().unit_count();
    // The values lie on both sides of the valid range 1 to count, including the nearest ones, 0
    // and count + 1. A call with such a unit must return before switching, so unit 1 stays active
    // throughout.
    for (int unit : {0, -1, count + 1, 1000}) {
        state().enable(unit, true);
        state().set_texture(unit, nullptr);
        state().set_wrap(unit, 2, 2);
        state().set_filter(unit, 1, 1, 3);
        EXPECT_EQ(state().get_texture(unit), nullptr) << unit;
        EXPECT_FALSE(state().is_enabled(unit)) << unit;
        EXPECT_EQ(gl_int(GL_ACTIVE_TEXTURE_ARB), GL_TEXTURE0_ARB) << unit;
        EXPECT_EQ(state().active_unit(), 1) << unit;
    }
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    // The last unit the device has is still reachable.
    state().enable(count, true);
    // With 8 units, for example, engine unit 8 is GL_TEXTURE0 + 7; a range check that is off by
    // one would refuse it.
    EXPECT_EQ(gl_int(GL_ACTIVE_TEXTURE_ARB), static_cast<GLint>(GL_TEXTURE0_ARB + count - 1));
    EXPECT_TRUE(state().is_enabled(count));
    state().enable(count, false);
}

TEST_F(TextureStateTest, SetTextureBindsTheTextureAndRemembersIt) {
    Tesk::Texture* texture = device().create_texture(4, 4, 2, 0);
    ASSERT_NE(texture, nullptr);
    state().set_texture(2, texture);
    EXPECT_EQ(state().get_texture(2), texture);
    EXPECT_EQ(state().get_texture(1), nullptr);
    EXPECT_EQ(gl_int(GL_ACTIVE_TEXTURE_ARB), GL_TEXTURE1_ARB);
    // The binding is read for the active unit, so this sees the new texture only because
    // set_texture leaves unit 2 active.
    GLint bound = gl_int(GL_TEXTURE_BINDING_2D);
    EXPECT_NE(bound, 0);
    EXPECT_TRUE(glIsTexture(static_cast<GLuint>(bound)));
    // Null binds name 0 and clears the remembered pointer. Doing so before the delete below keeps
    // the state from holding a pointer to a destroyed texture.
    state().set_texture(2, nullptr);
    EXPECT_EQ(gl_int(GL_TEXTURE_BINDING_2D), 0);
    EXPECT_EQ(state().get_texture(2), nullptr);
    delete texture;
}

} // namespace
