// Tests of the edge table against hand-built tables and a quadratic builder.

#include <gtest/gtest.h>

#include <cstdlib>
#include <random>

#include "mesh/Mesh.h"
#include "mirel/core/MemoryDataSource.h"
#include "tests/mesh/Ms3dFixture.h"
#include "tests/mesh/QuadraticEdges.h"

namespace {

void load(Mesh& mesh, const FixtureModel& model) {
    std::vector<uint8_t> bytes = model.bytes();
    mirel::MemoryDataSource source(bytes.data(), static_cast<int>(bytes.size()), false);
    mesh.load(source);
}

std::vector<std::array<float, 3>> points(int n) {
    // Any positions do; the table depends only on the indices.
    std::vector<std::array<float, 3>> p;
    for (int i = 0; i < n; i++) p.push_back({float(i), float((i % 7) * (i % 7) % 7), float(i % 3)});
    return p;
}

} // namespace

TEST(EdgeTable, HandBuiltTables) {
    struct Case {
        const char* name;
        int vertices;
        std::vector<std::array<uint16_t, 3>> triangles;
        std::vector<EdgeRow> table;
    };
    // clang-format off
    const Case cases[] = {
        {"single triangle: every edge is its own pair", 3, {{0, 1, 2}},
         {{0, 1, 0, 0}, {1, 2, 0, 0}, {2, 0, 0, 0}}},
        {"two triangles on the edge 1-2", 4, {{0, 1, 2}, {2, 1, 3}},
         {{0, 1, 0, 0}, {1, 2, 0, 1}, {2, 0, 0, 0}, {1, 3, 1, 1}, {3, 2, 1, 1}}},
        {"closed tetrahedron", 4, {{0, 2, 1}, {0, 1, 3}, {1, 2, 3}, {0, 3, 2}},
         {{0, 2, 0, 3}, {2, 1, 0, 2}, {1, 0, 0, 1}, {1, 3, 1, 2}, {3, 0, 1, 3}, {2, 3, 2, 3}}},
        // The third triangle on 0-1 starts a record of its own, completed
        // with the first triangle of the mesh on that edge, not with itself.
        {"three triangles on one edge", 5, {{0, 1, 2}, {1, 0, 3}, {0, 1, 4}},
         {{0, 1, 0, 1}, {1, 2, 0, 0}, {2, 0, 0, 0}, {0, 3, 1, 1}, {3, 1, 1, 1}, {0, 1, 2, 0},
          {1, 4, 2, 2}, {4, 0, 2, 2}}},
        // A fourth pairs with the third.
        {"four triangles on one edge", 6, {{0, 1, 2}, {1, 0, 3}, {0, 1, 4}, {1, 0, 5}},
         {{0, 1, 0, 1}, {1, 2, 0, 0}, {2, 0, 0, 0}, {0, 3, 1, 1}, {3, 1, 1, 1}, {0, 1, 2, 3},
          {1, 4, 2, 2}, {4, 0, 2, 2}, {0, 5, 3, 3}, {5, 1, 3, 3}}},
        // Repeated corners pair with the same triangle's own edges.
        {"degenerate triangle", 2, {{0, 1, 0}}, {{0, 1, 0, 0}, {0, 0, 0, 0}}},
    };
    // clang-format on
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Mesh mesh;
        load(mesh, fixture_mesh(points(c.vertices), c.triangles));
        std::vector<EdgeRow> rows = edge_rows(mesh);
        ASSERT_EQ(rows.size(), c.table.size());
        for (size_t i = 0; i < rows.size(); i++) {
            SCOPED_TRACE(i);
            EXPECT_EQ(rows[i].a, c.table[i].a);
            EXPECT_EQ(rows[i].b, c.table[i].b);
            EXPECT_EQ(rows[i].first, c.table[i].first);
            EXPECT_EQ(rows[i].second, c.table[i].second);
        }
        EXPECT_TRUE(rows == quadratic_edges(mesh)) << "the reference disagrees with the hand table";
    }
}

TEST(EdgeTable, MatchesTheQuadraticBuilderOnTangledMeshes) {
    // Few vertices and many triangles: edges shared by up to a dozen faces,
    // in both directions, with some degenerate corners.
    std::mt19937 random(12345);
    for (int round = 0; round < 300; round++) {
        int vertices = 3 + static_cast<int>(random() % 6);
        int triangles = 1 + static_cast<int>(random() % 60);
        std::vector<std::array<uint16_t, 3>> tris;
        for (int t = 0; t < triangles; t++) {
            std::array<uint16_t, 3> v;
            for (auto& i : v) i = static_cast<uint16_t>(random() % vertices);
            tris.push_back(v);
        }
        SCOPED_TRACE(round);
        Mesh mesh;
        load(mesh, fixture_mesh(points(vertices), tris));
        ASSERT_EQ(mesh.triangle_count(), triangles);
        std::vector<EdgeRow> expected = quadratic_edges(mesh);
        std::vector<EdgeRow> rows = edge_rows(mesh);
        ASSERT_EQ(rows.size(), expected.size());
        for (size_t i = 0; i < rows.size(); i++) {
            ASSERT_TRUE(rows[i] == expected[i])
                << "record " << i << ": got (" << rows[i].a << ", " << rows[i].b << ", " << rows[i].first << ", "
                << rows[i].second << ") expected (" << expected[i].a << ", " << expected[i].b << ", "
                << expected[i].first << ", " << expected[i].second << ")";
        }
    }
}

TEST(EdgeTable, LargestMeshTheFormatAllows) {
    // 65535 triangles in a strip over 65535 vertices: every index in use, the
    // table at its full width.
    const int n = 65535;
    FixtureModel m;
    m.vertices = points(n);
    for (int t = 0; t + 2 < n; t++) {
        uint16_t a = static_cast<uint16_t>(t), b = static_cast<uint16_t>(t + 1), c = static_cast<uint16_t>(t + 2);
        m.triangles.push_back(
            FixtureTriangle{t % 2 ? std::array<uint16_t, 3>{b, a, c} : std::array<uint16_t, 3>{a, b, c}});
    }
    Mesh mesh;
    load(mesh, m);
    ASSERT_EQ(mesh.triangle_count(), n - 2);
    // A strip of T triangles has 2T + 1 edges.
    EXPECT_EQ(mesh.edge_count(), 2 * (n - 2) + 1);
    for (int i = 0; i < mesh.edge_count(); i++) {
        const MeshEdge& e = mesh.edges()[i];
        ASSERT_NE(e.second, nullptr);
        int low = e.a < e.b ? e.a : e.b;
        bool shared = std::abs(e.a - e.b) == 1 && low != 0 && low != n - 2;
        // Neighbours share the edges between consecutive indices; the rest is boundary.
        ASSERT_EQ(e.second - e.first, shared ? 1 : 0) << "record " << i;
    }
}

// Closed: every edge between two triangles that run along it in opposite
// directions; such meshes may close their volumes with a fan at infinity.
TEST(EdgeTable, ClosedMeshesAreTold) {
    struct Case {
        const char* name;
        int vertices;
        std::vector<std::array<uint16_t, 3>> triangles;
        bool closed;
    };
    const Case cases[] = {
        {"closed tetrahedron", 4, {{0, 2, 1}, {0, 1, 3}, {1, 2, 3}, {0, 3, 2}}, true},
        {"one face turned over", 4, {{0, 1, 2}, {0, 1, 3}, {1, 2, 3}, {0, 3, 2}}, false},
        {"open: one face missing", 4, {{0, 2, 1}, {0, 1, 3}, {1, 2, 3}}, false},
        {"single triangle", 3, {{0, 1, 2}}, false},
        {"two tetrahedra sharing an edge",
         6,
         {{0, 2, 1}, {0, 1, 3}, {1, 2, 3}, {0, 3, 2}, {0, 4, 1}, {0, 1, 5}, {1, 4, 5}, {0, 5, 4}},
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Mesh mesh;
        load(mesh, fixture_mesh(points(c.vertices), c.triangles));
        EXPECT_EQ(mesh.closed(), c.closed);
    }
    EXPECT_FALSE(Mesh().closed()) << "an empty mesh";
}
