// Transforms and projections against what OpenGL holds afterwards. The
// expected matrices come from OpenGL's own glTranslate/glRotate/glScale/
// glFrustum, computed on the texture matrix so the model-view is untouched.

#include <cmath>
#include <cstdio>
#include <functional>
#include <memory>
#include <string>

#include <GL/gl.h>
#include <gtest/gtest.h>

#include "support/DeviceFixture.h"
#include "tesk/Projection.h"
#include "tesk/Transform.h"
#include "tesk/gl/GLTransform.h"

namespace {

using tesk_test::DeviceTest;

// Checks the matrices that Tesk transforms and projections leave in OpenGL, along with their
// getters, shared state and trace text. Most matrix tests follow one path: create an object from
// the fixture's device, run its setters, apply it with set_model, set_view or apply, then read
// OpenGL's matrix back and compare it with one that OpenGL built itself or with rows written by
// hand. The current model matrix, the active flag, the push depth and the trace masks are static
// and outlive a single transform, so the order of set_view, set_model, pop and reset_shared_state
// inside a test matters. SetUp unwinds the model-view stack before each test, and TearDown fails a
// test that left an OpenGL error behind.
constexpr float Pi = 3.14159265358979f;
constexpr float Tolerance = 1e-5f;
const float AxisX[3] = {1, 0, 0};
const float AxisY[3] = {0, 1, 0};
const float AxisZ[3] = {0, 0, 1};

// The Tesk setters take radians while glRotatef takes degrees, so an angle shared by both sides
// passes through here on the OpenGL side.
float degrees(float radians) { return radians * 180 / Pi; }

// Column-major as OpenGL stores it: the element at (row, col) is m[4 * col + row], so the
// translation sits in m[12], m[13] and m[14].
struct Matrix {
    float m[16];
};

// Takes the query name, such as GL_MODELVIEW_MATRIX, not the matrix mode GL_MODELVIEW.
Matrix read_matrix(GLenum which) {
    Matrix r;
    glGetFloatv(which, r.m);
    return r;
}

// Runs ops on an identity texture matrix and returns the result. The ops must not change the
// matrix mode, or they would write to another matrix. Whatever mode was set before, GL_MODELVIEW
// is current afterwards. As the model-view is not touched, a call can stand beside model_view() in
// one argument list, where the order of evaluation is not fixed.
Matrix gl_oracle(const std::function<void()>& ops) {
    glMatrixMode(GL_TEXTURE);
    glLoadIdentity();
    ops();
    Matrix r = read_matrix(GL_TEXTURE_MATRIX);
    glLoadIdentity();
    glMatrixMode(GL_MODELVIEW);
    return r;
}

Matrix model_view() { return read_matrix(GL_MODELVIEW_MATRIX); }

Matrix from(const float* m) {
    Matrix r;
    for (int i = 0; i < 16; ++i) r.m[i] = m[i];
    return r;
}

// Rows as written on paper, stored column-major.
Matrix rows(std::initializer_list<float> values) {
    // The matrix starts uninitialised, so the list has to hold exactly 16 values: fewer leave
    // elements unset, more write past the end.
    Matrix r;
    int k = 0;
    for (float v : values) {
        // k / 4 is the row on paper and k % 4 the column. The eighth value, k = 7, is row 1,
        // column 3 and goes to m[4 * 3 + 1] = m[13], the y translation.
        r.m[4 * (k % 4) + k / 4] = v;
        ++k;
    }
    return r;
}

::testing::AssertionResult same(const Matrix& actual, const Matrix& expected, float tolerance = Tolerance) {
    for (int i = 0; i < 16; ++i) {
        // Written as "close enough, go on" so that a NaN, for which the comparison is false,
        // counts as a difference.
        if (std::fabs(actual.m[i] - expected.m[i]) <= tolerance) continue;
        std::string text;
        char buffer[64];
        // The first differing element ends the comparison, but the message shows both matrices
        // whole, since a transposed or wrongly ordered product is easier to recognise from all 16
        // values.
        for (int row = 0; row < 4; ++row) {
            for (int col = 0; col < 4; ++col) {
                std::snprintf(buffer, sizeof buffer, " %9.5f/%-9.5f", actual.m[4 * col + row],
                              expected.m[4 * col + row]);
                text += buffer;
            }
            text += "\n";
        }
        return ::testing::AssertionFailure() << "element " << i << " differs (actual/expected by row):\n" << text;
    }
    return ::testing::AssertionSuccess();
}

::testing::AssertionResult same_quaternion(const float* q, std::initializer_list<float> expected, float tolerance) {
    // Components are in the order x, y, z, w. The signs must match too: q and -q describe the same
    // turn but do not compare equal here.
    int i = 0;
    for (float e : expected) {
        if (std::fabs(q[i] - e) > tolerance)
            return ::testing::AssertionFailure()
                   << "component " << i << " is " << q[i] << ", expected " << e << " (q = " << q[0] << ", " << q[1]
                   << ", " << q[2] << ", " << q[3] << ")";
        ++i;
    }
    return ::testing::AssertionSuccess();
}

class TransformTest : public DeviceTest {
protected:
    // The device hands out a raw pointer that the caller owns; wrapping it at once frees it even
    // when an assertion leaves the test early.
    std::unique_ptr<Tesk::Transform> make() { return std::unique_ptr<Tesk::Transform>(device().create_transform()); }

    void SetUp() override {
        DeviceTest::SetUp();
        // Back to a model-view stack of depth 1 with the identity on it.
        glMatrixMode(GL_MODELVIEW);
        // The depth counts the current matrix, so it is 1 when nothing has been pushed. Popping
        // stops there because one more glPopMatrix would raise a stack underflow error, which
        // TearDown would report.
        GLint depth = 1;
        glGetIntegerv(GL_MODELVIEW_STACK_DEPTH, &depth);
        for (; depth > 1; --depth) glPopMatrix();
        glLoadIdentity();
    }

    // OpenGL keeps an error flag until it is read, so one check at the end catches an error raised
    // by an earlier call in the test body.
    void TearDown() override { EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR)); }
};

// The model matrix of one set-up, compared with OpenGL building the same.
struct ModelCase {
    // Becomes the last part of the test's name, so it has to be unique among the cases and made of
    // letters and digits.
    const char* name;
    std::function<void(Tesk::Transform&)> setup;
    std::function<void()> oracle;
};

// GoogleTest finds this by overload when it prints a parameter; without it a failure would show
// the raw bytes of the struct.
void PrintTo(const ModelCase& c, std::ostream* os) { *os << c.name; }

class ModelMatrixTest : public TransformTest, public ::testing::WithParamInterface<ModelCase> {};

// Checks the result twice, in OpenGL and in the transform's own cached matrix, because set_model
// fills the one from the other and either could go wrong alone. No view is set, so the model-view
// holds the model matrix by itself.
TEST_P(ModelMatrixTest, LoadsTheModelMatrixOpenGLWouldBuild) {
    const ModelCase& c = GetParam();
    Matrix expected = gl_oracle(c.oracle);
    auto t = make();
    c.setup(*t);
    t->set_model(false);
    EXPECT_TRUE(same(model_view(), expected));
    EXPECT_TRUE(same(from(t->matrix()), expected));
    EXPECT_TRUE(t->matrix_valid());
}

const ModelCase ModelCases[] = {
    {"Default", [](Tesk::Transform&) {}, [] {}},
    {"PositionAndYTurn",
     [](Tesk::Transform& t) {
         t.position(1, 2, 3);
         t.heading(0.7f, AxisY);
     },
     [] {
         glTranslatef(1, 2, 3);
         glRotatef(degrees(0.7f), 0, 1, 0);
     }},
    // Scale acts along the world axes after the rotation: S * R.
    {"ScaleAfterRotation",
     [](Tesk::Transform& t) {
         t.position(5, 6, 7);
         t.scale(2, 3, 4);
         t.heading(Pi / 2, AxisY);
     },
     [] {
         // OpenGL multiplies on the right, so the last call acts on a point first. The point (1,
         // 0, 0) turns to (0, 0, -1), scales to (0, 0, -4) and moves to (5, 6, 3). With rotation
         // and scale swapped it would end at (5, 6, 5), which is why the three scales differ.
         glTranslatef(5, 6, 7);
         glScalef(2, 3, 4);
         glRotatef(90, 0, 1, 0);
     }},
    {"ScaleOfOneOnTwoAxes",
     [](Tesk::Transform& t) {
         // Only y is scaled, so a shortcut that judged the scale by x or z alone would drop it.
         t.scale(1, 2.5f, 1);
         t.heading(0.4f, AxisX);
     },
     [] {
         glScalef(1, 2.5f, 1);
         glRotatef(degrees(0.4f), 1, 0, 0);
     }},
    {"HeadingThreeAngles", [](Tesk::Transform& t) { t.heading(0.5f, 0.3f, 0.2f); },
     [] {
         // The three angles turn about y, z and x in that order of multiplication; a point is
         // turned about x first.
         glRotatef(degrees(0.5f), 0, 1, 0);
         glRotatef(degrees(0.3f), 0, 0, 1);
         glRotatef(degrees(0.2f), 1, 0, 0);
     }},
    {"RotateTurnsAboutOwnAxis",
     [](Tesk::Transform& t) {
         t.heading(Pi / 2, AxisX);
         // rotate multiplies on the right of the heading. After the quarter turn about x the
         // object's own y axis points along world z, so this differs from the yaw case below,
         // which starts from the same heading.
         t.rotate(0.5f, AxisY);
     },
     [] {
         glRotatef(90, 1, 0, 0);
         glRotatef(degrees(0.5f), 0, 1, 0);
     }},
    {"RotateByQuaternion",
     [](Tesk::Transform& t) {
         t.heading(0.3f, AxisZ);
         // A quaternion holds the sine and cosine of half the angle: 0.25 here stands for the 0.5
         // radians on the OpenGL side.
         const float q[4] = {std::sin(0.25f), 0, 0, std::cos(0.25f)};
         t.rotate(q);
     },
     [] {
         glRotatef(degrees(0.3f), 0, 0, 1);
         glRotatef(degrees(0.5f), 1, 0, 0);
     }},
    {"YawTurnsBeforeHeading",
     [](Tesk::Transform& t) {
         t.heading(Pi / 2, AxisX);
         // yaw multiplies on the left, so the turn is about the fixed y axis and comes before the
         // heading in the OpenGL calls. pitch and roll do the same about x and z.
         t.yaw(0.5f);
     },
     [] {
         glRotatef(degrees(0.5f), 0, 1, 0);
         glRotatef(90, 1, 0, 0);
     }},
    {"PitchTurnsBeforeHeading",
     [](Tesk::Transform& t) {
         t.heading(0.6f, AxisY);
         t.pitch(0.25f);
     },
     [] {
         glRotatef(degrees(0.25f), 1, 0, 0);
         glRotatef(degrees(0.6f), 0, 1, 0);
     }},
    {"RollTurnsBeforeHeading",
     [](Tesk::Transform& t) {
         t.heading(0.6f, AxisY);
         t.roll(-0.9f);
     },
     [] {
         glRotatef(degrees(-0.9f), 0, 0, 1);
         glRotatef(degrees(0.6f), 0, 1, 0);
     }},
    // A quaternion that is not unit length still gives a pure rotation.
    {"LongQuaternionIsNormalised",
     [](Tesk::Transform& t) {
         // Its length is the square root of 8. Divided by that it is (0, 0.7071, 0, 0.7071), a
         // quarter turn about y. The division belongs to building the matrix, as the setter keeps
         // the values unchanged.
         const float q[4] = {0, 2, 0, 2};
         t.heading(q);
     },
     [] { glRotatef(90, 0, 1, 0); }},
    {"ZeroQuaternionIsIdentity",
     [](Tesk::Transform& t) {
         // A zero quaternion has no length to divide by. It must count as no rotation rather than
         // fill the matrix with NaN, and the position must still take effect.
         const float q[4] = {0, 0, 0, 0};
         t.position(-1, 0, 4);
         t.heading(q);
     },
     [] { glTranslatef(-1, 0, 4); }},
    {"IdentityResetsEverything",
     [](Tesk::Transform& t) {
         t.position(1, 2, 3);
         t.scale(2, 2, 2);
         t.heading(1, AxisZ);
         t.identity();
     },
     [] {}},
};

INSTANTIATE_TEST_SUITE_P(Cases, ModelMatrixTest, ::testing::ValuesIn(ModelCases),
                         [](const ::testing::TestParamInfo<ModelCase>& info) { return std::string(info.param.name); });

TEST_F(TransformTest, ScaledTurnMatchesTheWrittenRows) {
    auto t = make();
    t->position(7, 8, 9);
    t->scale(2, 3, 4);
    // A quarter turn about y has the rows (0, 0, 1), (0, 1, 0) and (-1, 0, 0). Scaling the rows by
    // 2, 3 and 4 gives the 2, 3 and -4 expected below, independently of OpenGL's own arithmetic.
    const float q[4] = {0, std::sin(Pi / 4), 0, std::cos(Pi / 4)};
    t->heading(q);
    t->set_model(false);
    EXPECT_TRUE(same(model_view(), rows({0, 0, 2, 7, 0, 3, 0, 8, -4, 0, 0, 9, 0, 0, 0, 1})));
}

// Quaternions the setters leave, rounded as written down by hand.
TEST_F(TransformTest, SettersLeaveTheExpectedQuaternions) {
    struct Case {
        const char* name;
        std::function<void(Tesk::Transform&)> setup;
        // The list only refers to its values. They live as long as the cases array because it is
        // initialised in place; a Case copied out of that scope would refer to values that are
        // gone.
        std::initializer_list<float> expected;
    };
    const Case cases[] = {
        {"heading(0.5, 0.3, 0.2)",
         [](Tesk::Transform& t) { t.heading(0.5f, 0.3f, 0.2f); },
         {0.1324f, 0.2579f, 0.1196f, 0.9496f}},
        {"yaw on 90 about x",
         [](Tesk::Transform& t) {
             // This case and the next differ only in the sign of z: yaw multiplies on the left and
             // gives -0.1749, rotate multiplies on the right and gives +0.1749.
             t.heading(Pi / 2, AxisX);
             t.yaw(0.5f);
         },
         {0.6851f, 0.1749f, -0.1749f, 0.6851f}},
        {"rotate on 90 about x",
         [](Tesk::Transform& t) {
             t.heading(Pi / 2, AxisX);
             t.rotate(0.5f, AxisY);
         },
         {0.6851f, 0.1749f, 0.1749f, 0.6851f}},
        {"heading axis not normalised",
         [](Tesk::Transform& t) {
             // The axis is used as given, so y becomes 2 * sin(0.5) = 0.9589 and the stored
             // quaternion is longer than 1. Callers wanting a turn of exactly the given angle need
             // a unit axis.
             const float axis[3] = {0, 2, 0};
             t.heading(1.0f, axis);
         },
         {0, 2 * std::sin(0.5f), 0, std::cos(0.5f)}},
        {"quaternion copied unchanged",
         [](Tesk::Transform& t) {
             const float q[4] = {1, 2, 3, 4};
             t.heading(q);
         },
         {1, 2, 3, 4}},
    };
    for (const Case& c : cases) {
        auto t = make();
        c.setup(*t);
        // The expected values are rounded to four decimals, so the tolerance is wider than for
        // matrices.
        EXPECT_TRUE(same_quaternion(t->get_heading(), c.expected, 1e-4f)) << c.name;
    }
}

TEST_F(TransformTest, MoveLocalFollowsTheHeadingAndAbsoluteDoesNot) {
    const float up[3] = {0, 1, 0};
    auto local = make();
    local->position(1, 2, 3);
    local->heading(Pi / 2, AxisX);
    local->move(up, true);
    const float* p = local->get_position();
    EXPECT_NEAR(p[0], 1, Tolerance);
    EXPECT_NEAR(p[1], 2, Tolerance);
    // The local step uses the reverse of the heading's turn: the model matrix would take +y to +z,
    // but the position goes along -z, from 3 to 2.
    EXPECT_NEAR(p[2], 2, Tolerance);

    auto absolute = make();
    absolute->position(1, 2, 3);
    absolute->heading(Pi / 2, AxisX);
    absolute->move(up, false);
    p = absolute->get_position();
    // The absolute move is a plain addition, so the result can be compared more strictly than the
    // local one, which went through sines and cosines.
    EXPECT_FLOAT_EQ(p[0], 1);
    EXPECT_FLOAT_EQ(p[1], 3);
    EXPECT_FLOAT_EQ(p[2], 3);
}

// A setter after set_model must rebuild the cached matrix.
TEST_F(TransformTest, SetterAfterUseRebuildsTheMatrix) {
    auto t = make();
    t->position(1, 0, 0);
    t->set_model(false);
    t->position(0, 5, 0);
    EXPECT_FALSE(t->matrix_valid());
    // Without this the first model would still count as active and the second would multiply onto
    // it, giving a translation of (1, 5, 0) instead of (0, 5, 0).
    Tesk::Transform::reset_shared_state();
    t->set_model(false);
    EXPECT_TRUE(same(model_view(), gl_oracle([] { glTranslatef(0, 5, 0); })));
}

// View matrices from look_at: the two written-down cases, and for other eyes
// the defining properties: the eye goes to the origin, the target onto -z,
// and up into the upper half of the y-z plane.
TEST_F(TransformTest, LookAtBuildsTheViewMatrix) {
    const float origin[3] = {0, 0, 0};
    struct Case {
        const char* name;
        float eye[3];
        Matrix expected;
    };
    // In eye space the camera looks along -z. From +x, the third row is (1, 0, 0, -5): it takes
    // the eye at x = 5 to 0 and the origin to -5, in front of the camera.
    const Case cases[] = {
        {"from +z", {0, 0, 5}, rows({1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, -5, 0, 0, 0, 1})},
        {"from +x", {5, 0, 0}, rows({0, 0, -1, 0, 0, 1, 0, 0, 1, 0, 0, -5, 0, 0, 0, 1})},
        // Looking along +z is a half turn about y: the trace formula alone has t = 0 here.
        {"from -z", {0, 0, -5}, rows({-1, 0, 0, 0, 0, 1, 0, 0, 0, 0, -1, -5, 0, 0, 0, 1})},
    };
    for (const Case& c : cases) {
        auto view = make();
        view->look_at(c.eye, origin, AxisY);
        view->set_view();
        EXPECT_TRUE(same(model_view(), c.expected)) << c.name;
    }
}

TEST_F(TransformTest, LookAtViewsFromAnyEye) {
    struct Case {
        float eye[3];
        float target[3];
        float up[3];
    };
    // The cases include an eye just off the half turn, up vectors that are tilted, upside down or
    // not of unit length, and a view almost straight down. In none of them is up parallel to the
    // line of sight, which would leave the roll undefined.
    const Case cases[] = {
        {{3, 4, 5}, {0, 1, 0}, {0, 1, 0}},       {{-2, 1, -7}, {1, 1, 1}, {0, 1, 0}},
        {{0.001f, 0, -5}, {0, 0, 0}, {0, 1, 0}}, {{0, 0, -5}, {0, 0, 0}, {1, 1, 0}},
        {{1, 10, 0.5f}, {1, 0, 0}, {0, 0, -1}},  {{0, 0, -5}, {0, 0, 0}, {0, -1, 0}},
        {{4, 2, 0}, {0, 0, 0}, {0, 0, 1}},
    };
    for (const Case& c : cases) {
        auto view = make();
        view->look_at(c.eye, c.target, c.up);
        view->set_view();
        Matrix v = model_view();
        // Multiplies by the column-major view matrix. Points pass w = 1; the up vector passes w =
        // 0 so that the translation does not move it.
        auto transform = [&](const float* p, float w, float* out) {
            for (int i = 0; i < 3; ++i)
                out[i] = v.m[i] * p[0] + v.m[4 + i] * p[1] + v.m[8 + i] * p[2] + v.m[12 + i] * w;
        };
        float e[3], t[3], u[3];
        transform(c.eye, 1, e);
        transform(c.target, 1, t);
        transform(c.up, 0, u);
        std::string where =
            "eye " + std::to_string(c.eye[0]) + "," + std::to_string(c.eye[1]) + "," + std::to_string(c.eye[2]);
        // Stops at the first infinite or NaN element, as the checks after it would only repeat the
        // same failure.
        for (int i = 0; i < 16; ++i) ASSERT_TRUE(std::isfinite(v.m[i])) << where;
        EXPECT_NEAR(e[0], 0, 1e-4f) << where;
        EXPECT_NEAR(e[1], 0, 1e-4f) << where;
        EXPECT_NEAR(e[2], 0, 1e-4f) << where;
        EXPECT_NEAR(t[0], 0, 1e-4f) << where;
        EXPECT_NEAR(t[1], 0, 1e-4f) << where;
        EXPECT_LT(t[2], 0) << where;
        EXPECT_NEAR(u[0], 0, 1e-4f) << where;
        EXPECT_GT(u[1], 0) << where;
        // A rotation: the 3x3 part keeps lengths.
        for (int col = 0; col < 3; ++col) {
            float n =
                v.m[4 * col] * v.m[4 * col] + v.m[4 * col + 1] * v.m[4 * col + 1] + v.m[4 * col + 2] * v.m[4 * col + 2];
            EXPECT_NEAR(n, 1, 1e-4f) << where;
        }
    }
}

TEST_F(TransformTest, LookAtFromTheCurrentPositionKeepsIt) {
    const float target[3] = {0, 0, 0};
    auto a = make();
    a->position(5, 0, 0);
    a->look_at(target, AxisY);
    auto b = make();
    const float eye[3] = {5, 0, 0};
    b->look_at(eye, target, AxisY);
    // The short form takes the eye from the position, so both ways must reach the same quaternion,
    // sign included.
    EXPECT_TRUE(same_quaternion(
        a->get_heading(), {b->get_heading()[0], b->get_heading()[1], b->get_heading()[2], b->get_heading()[3]}, 1e-6f));
    EXPECT_FLOAT_EQ(a->get_position()[0], 5);
}

// A view, then models: every model starts from the view kept below the top
// of the stack.
TEST_F(TransformTest, ModelsStackOnTheView) {
    const float eye[3] = {2, 3, 10};
    const float target[3] = {0, 0, 0};
    auto view = make();
    view->look_at(eye, target, AxisY);
    view->set_view();
    Matrix v = model_view();
    GLint depth = 0;
    glGetIntegerv(GL_MODELVIEW_STACK_DEPTH, &depth);
    // set_view leaves two entries: the view on top, where models will overwrite it, and a copy
    // below from which they can start again.
    EXPECT_EQ(depth, 2);
    EXPECT_EQ(GLTesk::GLTransform::push_depth(), 1);

    auto times = [](const Matrix& a, const Matrix& b) {
        Matrix r;
        // The product is a * b, so in times(v, a_model) a point passes through the model first and
        // the view second.
        Tesk::Math::matrix_multiply(r.m, a.m, b.m);
        return r;
    };
    Matrix a_model = gl_oracle([] {
        glTranslatef(1, 0, 0);
        glRotatef(30, 0, 1, 0);
    });
    Matrix b_model = gl_oracle([] {
        glTranslatef(0, 2, 0);
        glScalef(3, 3, 3);
    });

    // A new transform right after the view: V * I.
    auto fresh = make();
    fresh->set_model(false);
    EXPECT_TRUE(same(model_view(), v));
    // Forgets the fresh model and sets the view again, so that a below is the first model. Its pop
    // further down depends on having found none active.
    Tesk::Transform::reset_shared_state();
    view->set_view();

    auto a = make();
    a->position(1, 0, 0);
    a->heading(Pi / 6, AxisY);
    a->set_model(true);
    EXPECT_TRUE(same(model_view(), times(v, a_model)));

    auto b = make();
    b->position(0, 2, 0);
    b->scale(3, 3, 3);
    b->set_model(true);
    // A model set while another is active multiplies onto it, giving V * A * B. The tolerance is
    // wider because rounding builds up over two products and a scale of 3.
    EXPECT_TRUE(same(model_view(), times(v, times(a_model, b_model)), 1e-4f));
    EXPECT_TRUE(same(from(Tesk::Transform::current_model()), times(a_model, b_model), 1e-4f));

    b->pop();
    // b saved the state it found, so its pop brings back both the model-view and the shared model
    // matrix of a.
    EXPECT_TRUE(same(model_view(), times(v, a_model)));
    EXPECT_TRUE(same(from(Tesk::Transform::current_model()), a_model));

    // a's set_model found no model active: its pop only resets the shared
    // model matrix and leaves OpenGL as it was.
    a->pop();
    EXPECT_TRUE(same(from(Tesk::Transform::current_model()), gl_oracle([] {})));
    EXPECT_TRUE(same(model_view(), times(v, a_model)));
    EXPECT_TRUE(Tesk::Transform::model_active());

    // The next model multiplies onto the identity left by that pop.
    b->set_model(true);
    // The result is V * B, not V * A * B, although OpenGL still held V * A: the product is formed
    // from the shared model matrix and the view, not from what is on top of the stack.
    EXPECT_TRUE(same(model_view(), times(v, b_model)));

    glGetIntegerv(GL_MODELVIEW_STACK_DEPTH, &depth);
    // Models replace the top entry and do not push, so the depth is the same after several of
    // them.
    EXPECT_EQ(depth, 2);
    // A second view replaces the first instead of stacking on it.
    view->set_view();
    glGetIntegerv(GL_MODELVIEW_STACK_DEPTH, &depth);
    EXPECT_EQ(depth, 2);
    EXPECT_FALSE(Tesk::Transform::model_active());
    EXPECT_TRUE(same(model_view(), v));
}

TEST_F(TransformTest, NestedModelsWithoutAViewLoadTheProduct) {
    auto outer = make();
    outer->position(0, 0, -3);
    outer->set_model(true);
    auto inner = make();
    inner->heading(Pi / 2, AxisZ);
    inner->set_model(true);
    // With no view to start from, the model-view must hold exactly outer * inner.
    EXPECT_TRUE(same(model_view(), gl_oracle([] {
                         glTranslatef(0, 0, -3);
                         glRotatef(90, 0, 0, 1);
                     })));
    inner->pop();
    EXPECT_TRUE(same(model_view(), gl_oracle([] { glTranslatef(0, 0, -3); })));
}

TEST_F(TransformTest, AssignmentCopiesStateButNotTheDevice) {
    auto a = make();
    a->position(1, 2, 3);
    a->scale(2, 2, 2);
    a->heading(0.5f, AxisY);
    a->set_model(true); // no model active: nothing to restore at pop
    Matrix a_model = model_view();
    auto other = make();
    other->position(0, 9, 0);
    other->set_model(true); // restores a's model at pop

    GLTesk::GLTransform b(nullptr);
    // The cast relies on the fixture's device creating GLTransform objects. The assignment takes
    // over the state but leaves b's null device alone.
    b = *static_cast<GLTesk::GLTransform*>(other.get());
    EXPECT_EQ(b.device(), nullptr);
    EXPECT_FLOAT_EQ(b.get_position()[1], 9);
    // Popping through the copy works without a device and restores what other had saved, though
    // other itself is never popped.
    b.pop(); // the copied saved matrix
    EXPECT_TRUE(same(model_view(), a_model));
    EXPECT_TRUE(same(from(Tesk::Transform::current_model()), a_model));

    // Assigning again must also replace the saved matrix from other with a's state of having none.
    b = *static_cast<GLTesk::GLTransform*>(a.get());
    EXPECT_EQ(b.device(), nullptr);
    EXPECT_TRUE(b.matrix_valid());
    EXPECT_TRUE(same(from(b.matrix()), from(a->matrix())));
    EXPECT_FLOAT_EQ(b.get_position()[2], 3);
    EXPECT_FLOAT_EQ(b.get_scale()[1], 2);
    // A tolerance of 0 demands an exact copy, not a recomputed heading.
    EXPECT_TRUE(same_quaternion(
        b.get_heading(), {a->get_heading()[0], a->get_heading()[1], a->get_heading()[2], a->get_heading()[3]}, 0));
    // a had nothing to restore, and neither has its copy.
    glLoadIdentity();
    b.pop();
    EXPECT_TRUE(same(model_view(), gl_oracle([] {})));
    EXPECT_TRUE(same(from(Tesk::Transform::current_model()), gl_oracle([] {})));
}

TEST_F(TransformTest, TraceLinesOnlyWhenTheMaskIsSet) {
    auto t = make();
    ::testing::internal::CaptureStderr();
    t->position(1, 2, 3);
    t->set_model(false);
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "");

    char expected[256];
    // The trace prints the object's address as an unsigned int, so the expected text cuts the
    // pointer down in the same way. With eight hex digits each, the four lines take 232
    // characters; further lines would need a larger buffer, as snprintf cuts off what does not
    // fit.
    std::snprintf(expected, sizeof expected,
                  "Tesk::Transform(%x)::position(1.000000, 2.000000, 3.000000)\n"
                  "Tesk::Transform(%x)::move(0.000000, 1.000000, 0.000000) - absolute\n"
                  "Tesk::Transform(%x)::set_model() - can pop\n"
                  "Tesk::Transform(%x)::set_model() exit\n",
                  static_cast<unsigned int>(reinterpret_cast<uintptr_t>(t.get())),
                  static_cast<unsigned int>(reinterpret_cast<uintptr_t>(t.get())),
                  static_cast<unsigned int>(reinterpret_cast<uintptr_t>(t.get())),
                  static_cast<unsigned int>(reinterpret_cast<uintptr_t>(t.get())));
    Tesk::Transform::trace_mask = Tesk::Transform::TraceSetters;
    ::testing::internal::CaptureStderr();
    t->position(1, 2, 3);
    t->move(AxisY, false);
    t->set_model(true);
    std::string traced = ::testing::internal::GetCapturedStderr();
    // The mask is shared by all transforms, so it is cleared before the comparison and before
    // other tests run.
    Tesk::Transform::trace_mask = 0;
    EXPECT_EQ(traced, expected);
}

// The short look_at writes its own line and not the long form's, and leaves
// the class's mask as it found it.
TEST_F(TransformTest, LookAtFromThePositionTracesOneLine) {
    auto t = std::unique_ptr<Tesk::Transform>(device().create_transform());
    // Set before tracing is on, so that position adds no line of its own to the captured text.
    t->position(0, 0, 5);
    const float target[3] = {1, 2, 3};
    Tesk::Transform::trace_mask = Tesk::Transform::TraceSetters;
    ::testing::internal::CaptureStderr();
    t->look_at(target, AxisY);
    std::string traced = ::testing::internal::GetCapturedStderr();
    // Read before the mask is cleared on the next line, otherwise the check below would see 0.
    int mask = Tesk::Transform::trace_mask;
    Tesk::Transform::trace_mask = 0;
    char expected[160];
    std::snprintf(expected, sizeof expected,
                  "Tesk::Transform(%x)::look_at((1.000000,2.000000,3.000000), (0.000000,1.000000,0.000000))\n",
                  static_cast<unsigned int>(reinterpret_cast<uintptr_t>(t.get())));
    EXPECT_EQ(traced, expected);
    EXPECT_EQ(mask, Tesk::Transform::TraceSetters);
    EXPECT_FLOAT_EQ(t->get_position()[2], 5);
}

// Projections

TEST_F(TransformTest, PerspectiveStoresTheFrustumAndLoadsIt) {
    auto p = std::unique_ptr<Tesk::Projection>(device().create_projection());
    // The angle is the vertical field of view in degrees. The top is 0.1 * tan(30°) = 0.0577 and
    // the right is that times 4/3, 0.0770.
    p->perspective(60, 4.0f / 3.0f, 0.1f, 256);
    EXPECT_EQ(p->type(), Tesk::Projection::Frustum);
    EXPECT_NEAR(p->left(), -0.0770f, 5e-5f);
    EXPECT_NEAR(p->right(), 0.0770f, 5e-5f);
    EXPECT_NEAR(p->bottom(), -0.0577f, 5e-5f);
    EXPECT_NEAR(p->top(), 0.0577f, 5e-5f);
    EXPECT_FLOAT_EQ(p->near_plane(), 0.1f);
    EXPECT_FLOAT_EQ(p->far_plane(), 256);

    // Starts from another matrix mode, so the check below shows that apply itself selects
    // GL_MODELVIEW.
    glMatrixMode(GL_TEXTURE);
    p->apply();
    GLint mode = 0;
    glGetIntegerv(GL_MATRIX_MODE, &mode);
    EXPECT_EQ(mode, GL_MODELVIEW);
    Matrix loaded = read_matrix(GL_PROJECTION_MATRIX);
    float l = p->left(), r = p->right(), b = p->bottom(), t = p->top();
    EXPECT_TRUE(same(loaded, gl_oracle([&] { glFrustum(l, r, b, t, 0.1f, 256); })));
    // The vertical field of view: a point on the top plane lands on the top edge.
    float y = std::tan(30 * Pi / 180) * 10;
    float clip_y = loaded.m[5] * y + loaded.m[9] * -10;
    float clip_w = loaded.m[7] * y + loaded.m[11] * -10;
    EXPECT_NEAR(clip_y / clip_w, 1, 1e-4f);
}

TEST_F(TransformTest, DeviceProjectionStartsAsAYDownBox) {
    auto p = std::unique_ptr<Tesk::Projection>(device().create_projection());
    EXPECT_EQ(p->type(), Tesk::Projection::Orthographic);
    EXPECT_FLOAT_EQ(p->bottom(), 1);
    EXPECT_FLOAT_EQ(p->top(), -1);
    p->apply();
    EXPECT_TRUE(same(read_matrix(GL_PROJECTION_MATRIX), gl_oracle([] { glOrtho(-1, 1, 1, -1, -1, 1); })));
    // Bottom 1 and top -1 give a y scale of 2 / (-1 - 1) = -1, which flips the picture.
    EXPECT_FLOAT_EQ(read_matrix(GL_PROJECTION_MATRIX).m[5], -1);

    p->orthographic(0, 640, 480, 0, -1, 1);
    // Applying again must replace the first box; glOrtho alone would multiply onto the matrix
    // already loaded.
    p->apply();
    EXPECT_TRUE(same(read_matrix(GL_PROJECTION_MATRIX), gl_oracle([] { glOrtho(0, 640, 480, 0, -1, 1); })));
}

TEST_F(TransformTest, DeviceProjectionTracesItsStartingBox) {
    // Must be set before the projection is created, because the line is written during creation.
    // This mask is separate from the one in Transform.
    Tesk::Projection::trace_mask = 1;
    ::testing::internal::CaptureStderr();
    Tesk::Projection* p = device().create_projection();
    std::string traced = ::testing::internal::GetCapturedStderr();
    Tesk::Projection::trace_mask = 0;
    char expected[128];
    std::snprintf(expected, sizeof expected,
                  "Tesk::Projection(%x)::orthographic(-1.000000,1.000000, 1.000000,-1.000000, -1.000000,1.000000)\n",
                  static_cast<unsigned int>(reinterpret_cast<uintptr_t>(p)));
    EXPECT_EQ(traced, expected);
    // The expectation above does not leave the test when it fails, so the projection is freed
    // either way.
    delete p;
}

} // namespace
