// The ramps' collision boxes outlined on every draw, recorded without a
// display: this program's own definitions of the few immediate-mode calls
// the outlines make take precedence over the GL library's.

#include <GL/gl.h>

#include <array>
#include <cmath>
#include <set>
#include <tuple>
#include <vector>

#include <gtest/gtest.h>

#include "assets/SceneShapes.h"
#include "sim/Ramps.h"
#include "tests/sim/SimFixture.h"

namespace {

// A fresh record is all zeros, so an outline drawn without glRotatef reads as 0 degrees, which is
// what a box with angle 0 expects.
struct Outline {
    float translate[3] = {0, 0, 0};
    float degrees = 0;
    float axis[3] = {0, 0, 0};
    float colour[3] = {0, 0, 0};
    std::vector<std::array<float, 3>> vertices;
};

// Between a glPushMatrix and its glPopMatrix: the outlines; the mesh draws none.
std::vector<Outline> outlines;
// The replaced calls are plain C functions with no context argument, so recording state lives at
// file scope. Push and pop pairs are taken as not nested: one pop ends recording.
bool inside = false;
float colour[3] = {0, 0, 0};

class OutlineTest : public SimFixture {};

} // namespace

extern "C" {
void GLAPIENTRY glPushMatrix() {
    outlines.emplace_back();
    inside = true;
}
void GLAPIENTRY glPopMatrix() { inside = false; }
void GLAPIENTRY glTranslatef(GLfloat x, GLfloat y, GLfloat z) {
    if (!inside) return;
    outlines.back().translate[0] = x;
    outlines.back().translate[1] = y;
    outlines.back().translate[2] = z;
}
void GLAPIENTRY glRotatef(GLfloat angle, GLfloat x, GLfloat y, GLfloat z) {
    if (!inside) return;
    outlines.back().degrees = angle;
    outlines.back().axis[0] = x;
    outlines.back().axis[1] = y;
    outlines.back().axis[2] = z;
}
// Kept even outside a push and pop pair, because the current colour is GL state that a caller may
// set once before drawing several boxes.
void GLAPIENTRY glColor3f(GLfloat r, GLfloat g, GLfloat b) {
    colour[0] = r;
    colour[1] = g;
    colour[2] = b;
}
// The colour is taken when the lines begin, so it is the one in force for them. A primitive other
// than GL_LINES leaves the record black and fails the colour check.
void GLAPIENTRY glBegin(GLenum mode) {
    if (inside && mode == GL_LINES)
        for (int i = 0; i < 3; i++) outlines.back().colour[i] = colour[i];
}
void GLAPIENTRY glEnd() {}
void GLAPIENTRY glVertex3f(GLfloat x, GLfloat y, GLfloat z) {
    if (inside) outlines.back().vertices.push_back({x, y, z});
}
}

TEST_F(OutlineTest, EveryDrawOfTheRampsOutlinesTheirFourBoxes) {
    const float at[3] = {0, 0, 0};
    Ramps* ramps = new Ramps(at);
    world->add(ramps);
    // The second pass catches outlines that appear on the first draw only; clearing before each
    // pass keeps the count at four.
    for (int draw = 0; draw < 2; draw++) {
        SCOPED_TRACE(draw);
        outlines.clear();
        ramps->draw();
        ASSERT_EQ(outlines.size(), 4u);
        for (int b = 0; b < 4; b++) {
            SCOPED_TRACE(b);
            const scene_shapes::RampBox& box = scene_shapes::RampBoxes[b];
            const Outline& o = outlines[b];
            for (int k = 0; k < 3; k++) {
                EXPECT_FLOAT_EQ(o.translate[k], float(box.centre[k]));
                EXPECT_FLOAT_EQ(o.colour[k], 1);
            }
            // The angle in degrees with pi taken as 3.1415, about x.
            EXPECT_NEAR(o.degrees, box.angle * 180 / 3.1415, 1e-3);
            // A turn of 0 degrees looks the same about any axis, so the axis matters just for the
            // tilted boxes.
            if (box.angle != 0) {
                EXPECT_EQ(o.axis[0], 1);
            }

            // Twelve different edges, each joining two corners that differ along one axis.
            ASSERT_EQ(o.vertices.size(), 24u);
            std::set<std::tuple<float, float, float, float, float, float>> edges;
            for (size_t v = 0; v < 24; v += 2) {
                const auto& a = o.vertices[v];
                const auto& c = o.vertices[v + 1];
                // Corners are at plus or minus half the size on each axis, so an edge changes
                // exactly one coordinate; two would be a face diagonal and three a diagonal
                // through the box.
                int differing = 0;
                for (int k = 0; k < 3; k++) {
                    const float half = float(box.size[k] * 0.5);
                    EXPECT_FLOAT_EQ(std::fabs(a[k]), half);
                    EXPECT_FLOAT_EQ(std::fabs(c[k]), half);
                    differing += a[k] != c[k];
                }
                EXPECT_EQ(differing, 1);
                // The smaller end goes first, so an edge drawn from A to B and again from B to A
                // counts once. Twelve pairs that repeat an edge then leave fewer than 12 entries.
                edges.insert(std::min(std::make_tuple(a[0], a[1], a[2], c[0], c[1], c[2]),
                                      std::make_tuple(c[0], c[1], c[2], a[0], a[1], a[2])));
            }
            EXPECT_EQ(edges.size(), 12u);
        }
    }
}
