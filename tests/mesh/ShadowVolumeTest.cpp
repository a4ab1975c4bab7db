// Tests of the light classification and the shadow volume's caps and silhouette quads.

#include <gtest/gtest.h>

#include <GL/gl.h>

#include <cstdlib>
#include <limits>

#include "mesh/Mesh.h"
#include "mirel/core/MemoryDataSource.h"
#include "tests/mesh/ClosedShapes.h"
#include "tests/mesh/Ms3dFixture.h"
#include "tests/mesh/RecordingGl.h"
#include "tests/support/CountingNew.h"

namespace {

using V4 = std::array<float, 4>;

// Loads small meshes, classifies their triangles against a light and compares the geometry that
// draw_shadow_volume emits, read back through gl_blocks, with values worked out by hand. The
// drawing tests call classify first and then draw with the same light, because the caps and quads
// are expected to follow the facing it stored. Expected points have w 1 where they stay on the
// mesh, and w 0 where they are thrown to infinity, with vertex minus light as their direction.
void load(Mesh& mesh, const FixtureModel& model) {
    std::vector<uint8_t> bytes = model.bytes();
    mirel::MemoryDataSource source(bytes.data(), static_cast<int>(bytes.size()), false);
    mesh.load(source);
}

// Two triangles on the edge 1-2 between (1, 0, 0) and (0, 1, 0); the second
// one is tilted so that a light can see one and not the other.
FixtureModel hinge() { return fixture_mesh({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {1, 1, 3}}, {{0, 1, 2}, {2, 1, 3}}); }

} // namespace

TEST(ShadowClassify, DistanceFromThePlaneDecides) {
    struct Case {
        const char* name;
        float light_z;
        int32_t facing;
    };
    // Any comparison with NaN is false, so this case pins down which way the classification falls:
    // asking whether the distance is below the threshold would leave the triangle lit.
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const Case cases[] = {
        {"in front", 1.0f, FacingLight},
        {"at the threshold", 0.0001f, FacingLight},
        {"inside the threshold", 0.00005f, FacingAway},
        {"on the plane", 0.0f, FacingAway},
        {"behind", -1.0f, FacingAway},
        {"not a number", nan, FacingAway},
    };
    Mesh mesh;
    // The triangle lies in the plane z = 0 with its normal along +z, so light_z is itself the
    // signed distance being tested.
    load(mesh, fixture_mesh({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}, {{0, 1, 2}}));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const float light[3] = {0.25f, 0.25f, c.light_z};
        mesh.classify(light);
        EXPECT_EQ(mesh.triangles()[0].facing, c.facing);
    }
}

TEST(ShadowVolume, SilhouetteQuadWindsAwayFromTheLitFace) {
    struct Case {
        const char* name;
        float light[3];
        int32_t first, second;
        // Corners in drawing order: the two ends of the shared edge, running against the lit
        // triangle's own direction, then the same ends at infinity in reverse. With the light at
        // (10, 20, 30), the end (1, 0, 0) goes to (-9, -20, -30, 0) and (0, 1, 0) to (-10, -19,
        // -30, 0). When the other triangle is lit, the edge turns round.
        std::vector<V4> quad;
    };
    // clang-format off
    const Case cases[] = {
        {"first triangle lit", {10, 20, 30}, FacingLight, FacingAway,
         {{0, 1, 0, 1}, {1, 0, 0, 1}, {-9, -20, -30, 0}, {-10, -19, -30, 0}}},
        {"first triangle dark", {-10, -20, -30}, FacingAway, FacingLight,
         {{1, 0, 0, 1}, {0, 1, 0, 1}, {10, 21, 30, 0}, {11, 20, 30, 0}}},
    };
    // clang-format on
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Mesh mesh;
        load(mesh, hinge());
        mesh.classify(c.light);
        ASSERT_EQ(mesh.triangles()[0].facing, c.first);
        ASSERT_EQ(mesh.triangles()[1].facing, c.second);
        gl_calls.clear();
        mesh.draw_shadow_volume(c.light);

        auto quads = gl_blocks(GL_QUADS);
        ASSERT_EQ(quads.size(), 1u);
        EXPECT_EQ(quads[0], c.quad); // only the shared edge; the open ones cast nothing

        auto caps = gl_blocks(GL_TRIANGLES);
        ASSERT_EQ(caps.size(), 1u);
        ASSERT_EQ(caps[0].size(), 6u);
        const MeshVertex* p = mesh.vertices();
        for (int t = 0; t < 2; t++) {
            for (int k = 0; k < 3; k++) {
                const MeshVertex& v = p[mesh.triangles()[t].vertex[k]];
                // A lit triangle is a near cap and stays in place; a dark one is a far cap at
                // infinity, with its corners in the same order. Exact comparison works because the
                // coordinates and lights are small whole numbers, which floats subtract without
                // rounding.
                V4 expected = mesh.triangles()[t].facing == FacingLight
                                  ? V4{v.x, v.y, v.z, 1}
                                  : V4{v.x - c.light[0], v.y - c.light[1], v.z - c.light[2], 0};
                EXPECT_EQ(caps[0][3 * t + k], expected) << "triangle " << t << " corner " << k;
            }
        }
    }
}

TEST(ShadowVolume, LoneTriangleIsOnlyItsCap) {
    Mesh mesh;
    load(mesh, fixture_mesh({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}, {{0, 1, 2}}));
    const float above[3] = {0.3f, 0.3f, 10}, below[3] = {0.3f, 0.3f, -10};

    mesh.classify(above);
    gl_calls.clear();
    mesh.draw_shadow_volume(above);
    // This expects one block with no vertices, not the absence of blocks: the quads are begun and
    // ended although the three open edges add nothing.
    EXPECT_EQ(gl_blocks(GL_QUADS), (std::vector<std::vector<V4>>{{}}));
    EXPECT_EQ(gl_blocks(GL_TRIANGLES), (std::vector<std::vector<V4>>{{{0, 0, 0, 1}, {1, 0, 0, 1}, {0, 1, 0, 1}}}));

    mesh.classify(below);
    gl_calls.clear();
    mesh.draw_shadow_volume(below);
    EXPECT_EQ(gl_blocks(GL_QUADS), (std::vector<std::vector<V4>>{{}}));
    // Lit from behind, the triangle is dark and gives only a far cap: corner (1, 0, 0) minus the
    // light (0.3, 0.3, -10) is (0.7, -0.3, 10) with w 0.
    EXPECT_EQ(gl_blocks(GL_TRIANGLES),
              (std::vector<std::vector<V4>>{{{-0.3f, -0.3f, 10, 0}, {0.7f, -0.3f, 10, 0}, {-0.3f, 0.7f, 10, 0}}}));
}

TEST(ShadowVolume, EveryTetrahedronEdgeBetweenLitAndDarkGivesOneQuad) {
    // From above the lid only the top face is lit; its three edges are the silhouette.
    Mesh mesh;
    load(mesh,
         fixture_mesh({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, -1}}, {{0, 1, 2}, {0, 3, 1}, {1, 3, 2}, {0, 2, 3}}));
    // With x and y both at 0.2, the light is just behind the faces in the planes x = 0 and y = 0,
    // and it is behind the slanted face as well.
    const float light[3] = {0.2f, 0.2f, 5};
    mesh.classify(light);
    EXPECT_EQ(mesh.triangles()[0].facing, FacingLight);
    for (int t = 1; t < 4; t++) EXPECT_EQ(mesh.triangles()[t].facing, FacingAway);
    gl_calls.clear();
    mesh.draw_shadow_volume(light);
    auto quads = gl_blocks(GL_QUADS);
    ASSERT_EQ(quads.size(), 1u);
    // Three silhouette edges with four corners each; the other three edges lie between dark faces
    // and add none.
    EXPECT_EQ(quads[0].size(), 12u);
    auto caps = gl_blocks(GL_TRIANGLES);
    ASSERT_EQ(caps.size(), 1u);
    EXPECT_EQ(caps[0].size(), 12u);
}

// Every allocation of this test program is counted (CountingNew.cpp), so the
// shadow calls can be shown to allocate nothing.
TEST(ShadowVolume, ClassifyAndDrawAllocateNothing) {
    Mesh mesh;
    load(mesh, sphere_model(32, 17, 1.0f));
    ASSERT_GT(mesh.edge_count(), 0);
    gl_calls.clear();
    // Recording must not grow the list during the measurement, or its own allocation would be
    // counted. Room is made for a quad on every edge, three corners for every triangle and a few
    // begin and end records.
    gl_calls.reserve(static_cast<size_t>(mesh.edge_count()) * 4 + static_cast<size_t>(mesh.triangle_count()) * 3 + 8);
    const float light[3] = {3, 5, 1};
    const long before = counting_new::news();
    mesh.classify(light);
    mesh.draw_shadow_volume(light);
    // Checked before gl_blocks is called, since that builds vectors of its own and would raise the
    // count.
    EXPECT_EQ(counting_new::news(), before);
    EXPECT_GT(gl_blocks(GL_QUADS)[0].size(), 0u) << "the sphere must have a silhouette";
}
