// Tests of mesh loading, drawing and scaling through the recorded GL calls.

#include <gtest/gtest.h>

#include <GL/gl.h>

#include <array>
#include <cmath>
#include <utility>
#include <vector>

#include "mesh/Mesh.h"
#include "mirel/core/MemoryDataSource.h"
#include "tests/mesh/Ms3dFixture.h"
#include "tests/mesh/RecordingGl.h"

namespace {

// Loads tiny hand-made models into a Mesh through an in-memory source, then checks the stored
// planes and corners and the GL calls that drawing records. The recorded calls collect in the
// shared gl_calls, so a test clears it just before the draw it looks at. Scaling forgets which
// side of each face the light is on, so classify has to run again before a shadow volume is drawn.
// Expected planes satisfy normal · corner + d = 0.
void load(Mesh& mesh, const FixtureModel& model) {
    // Named so that its storage lasts while the source reads it. Both are gone when this returns,
    // so the mesh must hold its own data.
    std::vector<uint8_t> bytes = model.bytes();
    mirel::MemoryDataSource source(bytes.data(), static_cast<int>(bytes.size()), false);
    mesh.load(source);
}

// Compares with a tolerance of a few float steps and reads only the first three values, so a
// four-part recorded call can be passed too.
void expect_vec(const float* v, float x, float y, float z) {
    EXPECT_FLOAT_EQ(v[0], x);
    EXPECT_FLOAT_EQ(v[1], y);
    EXPECT_FLOAT_EQ(v[2], z);
}

} // namespace

TEST(MeshLoad, FacePlaneFollowsTheCornerOrder) {
    struct Case {
        const char* name;
        std::vector<std::array<float, 3>> corners;
        std::array<uint16_t, 3> order;
        float nx, ny, nz, d;
    };
    // At z = 2 the normal (0, 0, 1) needs d = -2, since 1 * 2 - 2 = 0; swapping two corners flips
    // the sign of both. In the last case the sides (0, 0, 5) and (4, 0, 0) have the cross product
    // (0, 20, 0), which must be divided by its length 20.
    const Case cases[] = {
        {"counter-clockwise at z = 0", {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}, {0, 1, 2}, 0, 0, 1, 0},
        {"moved to z = 2", {{0, 0, 2}, {1, 0, 2}, {0, 1, 2}}, {0, 1, 2}, 0, 0, 1, -2},
        {"clockwise turns the normal", {{0, 0, 2}, {1, 0, 2}, {0, 1, 2}}, {0, 2, 1}, 0, 0, -1, 2},
        {"long sides still give a unit normal", {{0, 3, 0}, {0, 3, 5}, {4, 3, 0}}, {0, 1, 2}, 0, 1, 0, -3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Mesh mesh;
        load(mesh, fixture_mesh(c.corners, {c.order}));
        ASSERT_EQ(mesh.triangle_count(), 1);
        expect_vec(mesh.triangles()[0].normal, c.nx, c.ny, c.nz);
        EXPECT_FLOAT_EQ(mesh.triangles()[0].d, c.d);
        // No light has been given yet, so the face can't be known as lit or unlit.
        EXPECT_EQ(mesh.triangles()[0].facing, FacingUnknown);
    }
}

TEST(MeshLoad, KeepsCornersCoordinatesAndFileNormals) {
    // The last z is 10 because 9 would put the three points on one line and leave no plane. The
    // corner order 2, 0, 1 shows whether corners are kept as given.
    FixtureModel m = fixture_mesh({{1, 2, 3}, {4, 5, 6}, {7, 8, 10}}, {{2, 0, 1}});
    m.triangles[0].s = {0.5f, 0.25f, 1.0f};
    m.triangles[0].t = {0.75f, 0.0f, 0.125f};
    m.triangles[0].normals = {1, 0, 0, 0, 1, 0, 0, 0, 1};
    Mesh mesh;
    load(mesh, m);
    ASSERT_EQ(mesh.vertex_count(), 3);
    const MeshVertex& v = mesh.vertices()[2];
    EXPECT_EQ(v.x, 7.0f);
    EXPECT_EQ(v.y, 8.0f);
    EXPECT_EQ(v.z, 10.0f);
    EXPECT_EQ(v.w, 1.0f);
    const MeshTriangle& t = mesh.triangles()[0];
    EXPECT_EQ(t.vertex[0], 2);
    EXPECT_EQ(t.vertex[2], 1);
    EXPECT_EQ(t.s[1], 0.25f);
    EXPECT_EQ(t.t[2], 0.125f);
    EXPECT_EQ(t.corner_normals[1][1], 1.0f);
    EXPECT_EQ(t.corner_normals[2][0], 0.0f);
}

// One array draw; each corner carries its face's normal and its own texture
// coordinates, and the current normal and coordinates end as the last
// corner's, as drawing corner by corner would leave them.
TEST(MeshDraw, EachCornerWithItsFaceNormalAndCoordinates) {
    // The faces share vertices 0 and 1 but have normals (0, 0, 1) and (0, 1, 0), so a normal kept
    // per vertex would fail here.
    FixtureModel m = fixture_mesh({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, 1}}, {{0, 1, 2}, {0, 3, 1}});
    m.triangles[1].s = {0.1f, 0.2f, 0.3f};
    m.triangles[1].t = {0.6f, 0.5f, 0.4f};
    Mesh mesh;
    load(mesh, m);
    gl_calls.clear();
    mesh.draw();
    // A begin and an end, six corners of three calls each, then the final normal and coordinates:
    // 22 calls.
    ASSERT_EQ(gl_calls.size(), 2u + 6 * 3 + 2);
    EXPECT_EQ(gl_calls.front().kind, GlCall::ArrayBegin);
    EXPECT_EQ(gl_calls.front().mode, static_cast<unsigned>(GL_TRIANGLES));
    EXPECT_EQ(gl_calls[1 + 6 * 3].kind, GlCall::End);
    // Skips the begin and the nine calls of the first triangle. Each corner must set its normal
    // and coordinates before its vertex.
    const GlCall* second = &gl_calls[1 + 3 * 3];
    const int corner[3] = {0, 3, 1};
    for (int c = 0; c < 3; c++) {
        SCOPED_TRACE(c);
        EXPECT_EQ(second[3 * c].kind, GlCall::Normal);
        expect_vec(second[3 * c].v.data(), 0, 1, 0);
        EXPECT_EQ(second[1 + 3 * c].kind, GlCall::TexCoord);
        EXPECT_EQ(second[1 + 3 * c].v[0], m.triangles[1].s[c]);
        EXPECT_EQ(second[1 + 3 * c].v[1], m.triangles[1].t[c]);
        EXPECT_EQ(second[2 + 3 * c].kind, GlCall::Vertex);
        auto& p = m.vertices[corner[c]];
        EXPECT_EQ(second[2 + 3 * c].v, (std::array<float, 4>{p[0], p[1], p[2], 1.0f}));
    }
    const GlCall& normal = gl_calls[gl_calls.size() - 2];
    const GlCall& coordinates = gl_calls.back();
    ASSERT_EQ(normal.kind, GlCall::Normal);
    expect_vec(normal.v.data(), 0, 1, 0);
    ASSERT_EQ(coordinates.kind, GlCall::TexCoord);
    EXPECT_EQ(coordinates.v[0], 0.3f);
    EXPECT_EQ(coordinates.v[1], 0.4f);
}

// Scaling moves the corners the array draws, and their normals with them.
TEST(MeshDraw, ScaledCornersAreDrawnScaled) {
    FixtureModel m = fixture_mesh({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}, {{0, 1, 2}});
    Mesh mesh;
    load(mesh, m);
    mesh.scale(2, 3, 1);
    gl_calls.clear();
    mesh.draw();
    auto blocks = gl_blocks(GL_TRIANGLES);
    ASSERT_EQ(blocks.size(), 1u);
    ASSERT_EQ(blocks[0].size(), 3u);
    EXPECT_EQ(blocks[0][1], (std::array<float, 4>{2, 0, 0, 1}));
    EXPECT_EQ(blocks[0][2], (std::array<float, 4>{0, 3, 0, 1}));
}

TEST(MeshDraw, AnEmptyMeshDrawsNoVertex) {
    Mesh fresh;
    gl_calls.clear();
    fresh.draw();
    // An empty begin and end pass, and so does recording nothing.
    for (auto& c : gl_calls) EXPECT_NE(c.kind, GlCall::Vertex);
}

TEST(MeshScale, RecomputesPlanesAndResetsFacing) {
    FixtureModel m = fixture_mesh({{0, 0, 1}, {1, 0, 1}, {0, 1, 1}, {0, 0, 3}}, {{0, 1, 2}, {0, 3, 1}, {1, 3, 2}});
    Mesh mesh;
    load(mesh, m);
    const float light[3] = {5, 5, 5};
    // Gives the faces a facing first, so that the reset checked below has something to undo.
    mesh.classify(light);
    // A copy, because scaling rewrites the mesh's own triangles.
    std::vector<MeshTriangle> before(mesh.triangles(), mesh.triangles() + 3);

    mesh.scale(2, 2, 2);
    for (int i = 0; i < 3; i++) {
        SCOPED_TRACE(i);
        const MeshTriangle& t = mesh.triangles()[i];
        expect_vec(t.normal, before[i].normal[0], before[i].normal[1], before[i].normal[2]);
        EXPECT_FLOAT_EQ(t.d, 2 * before[i].d);
        EXPECT_EQ(t.facing, FacingUnknown);
    }
    EXPECT_EQ(mesh.vertices()[3].z, 6.0f);
    EXPECT_EQ(mesh.vertices()[3].w, 1.0f);

    // Unequal factors tilt the slanted face: its plane must still hold every corner.
    mesh.scale(1, 3, 0.5f);
    // The corners are now (2, 0, 1), (0, 0, 3) and (0, 6, 1), with a cross product of (-12, -4,
    // -12). Before scaling it pointed along (-2, -2, -1), so the old normal no longer fits.
    const MeshTriangle& slanted = mesh.triangles()[2];
    const float* n = slanted.normal;
    EXPECT_NEAR(n[0] * n[0] + n[1] * n[1] + n[2] * n[2], 1.0f, 1e-6f);
    for (int c = 0; c < 3; c++) {
        const MeshVertex& p = mesh.vertices()[slanted.vertex[c]];
        EXPECT_NEAR(n[0] * p.x + n[1] * p.y + n[2] * p.z + slanted.d, 0.0f, 1e-5f);
    }
    EXPECT_LT(n[1], 0.0f); // positive factors keep the side the face looks to
    // Scaling moves vertices but leaves the connections between them alone.
    EXPECT_EQ(mesh.edge_count(), 6);
}

using V4 = std::array<float, 4>;

// The volume kept between frames is the one of the light given now: moving
// the light, back again, or scaling the mesh draws what a fresh mesh draws.
TEST(ShadowVolume, AKeptVolumeFollowsTheLightAndTheScale) {
    const FixtureModel tetrahedron =
        fixture_mesh({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, -1}}, {{0, 1, 2}, {0, 3, 1}, {1, 3, 2}, {0, 2, 3}});
    auto volume = [](Mesh& mesh, const float light[3]) {
        mesh.classify(light);
        gl_calls.clear();
        mesh.draw_shadow_volume(light);
        return std::make_pair(gl_blocks(GL_QUADS), gl_blocks(GL_TRIANGLES));
    };
    // The first light is in front of the z = 0 face alone, the second in front of the slanted face
    // alone, so their outlines differ.
    const float above[3] = {0.2f, 0.2f, 5}, aside[3] = {4, 0.3f, -0.5f};
    Mesh kept, fresh;
    load(kept, tetrahedron);
    load(fresh, tetrahedron);
    const auto first = volume(kept, above);
    const auto moved = volume(kept, aside);
    // Without this difference the next comparisons could pass on a volume that never changed.
    EXPECT_NE(moved, first);
    EXPECT_EQ(moved, volume(fresh, aside));
    EXPECT_EQ(volume(kept, above), first);

    // The kept volume belongs to the light used again below, so only the scaling makes it out of
    // date.
    kept.scale(2, 2, 2);
    fresh.scale(2, 2, 2);
    const auto scaled = volume(kept, above);
    for (int t = 0; t < kept.triangle_count(); t++) EXPECT_NE(kept.triangles()[t].facing, FacingUnknown);
    EXPECT_EQ(scaled, volume(fresh, above));
    ASSERT_FALSE(scaled.second.empty());
    // The lit top face's corners, now twice as far out.
    EXPECT_EQ(scaled.second[0][1], (V4{2, 0, 0, 1}));
}
