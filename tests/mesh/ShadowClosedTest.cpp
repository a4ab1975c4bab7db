// Tests on a real device that the shadow volumes of closed meshes are closed.

#include <gtest/gtest.h>

#include <GL/gl.h>

#include <cstdio>
#include <memory>
#include <string>

#include "mesh/Mesh.h"
#include "mirel/core/MemoryDataSource.h"
#include "tests/mesh/ClosedShapes.h"
#include "tests/mesh/QuadraticEdges.h"
#include "tests/mesh/StencilCount.h"
#include "tests/mesh/ZipMembers.h"
#include "tests/tesk/support/DeviceFixture.h"

namespace {

// Draws the shadow volumes of generated shapes and of the .ms3d meshes in data.zip on a real GL
// context, and has unbalanced_views check that the stencil counts return to 0. An open tetrahedron
// is the counterexample that must be reported. A separate test, which needs no device, compares
// the data meshes' edge tables with quadratic_edges and checks their winding. The ShadowGl tests
// share one device, opened once before the first of them.
constexpr int ViewWidth = 200;
constexpr int ViewHeight = 150;

// The mesh is used after the source and, in most callers, the bytes have gone, so it must not keep
// pointers into either.
std::unique_ptr<Mesh> load(const std::vector<uint8_t>& bytes) {
    auto mesh = std::make_unique<Mesh>();
    mirel::MemoryDataSource source(bytes.data(), static_cast<int>(bytes.size()), false);
    mesh->load(source);
    return mesh;
}

std::string data_zip() { return std::string(FRIMBLE_BUILD_DIR) + "/data.zip"; }

// One device with an 8-bit stencil for the whole suite.
class ShadowGl : public tesk_test::DeviceTest {
protected:
    static void SetUpTestSuite() { open_device({"shadow volume test", ViewWidth, ViewHeight, 8}); }
    void SetUp() override {
        DeviceTest::SetUp();
        // A fatal failure in the base SetUp only returns from that function, so it has to be
        // checked here before any GL call is made.
        if (HasFatalFailure()) return;
        GLint bits = 0;
        glGetIntegerv(GL_STENCIL_BITS, &bits);
        // The counts wrap, so fewer bits could hide an error: with 4 bits a pixel that is off by
        // 16 would read as 0.
        ASSERT_GE(bits, 8);
    }

    // Every view balances, and the volume was really in view in most of them.
    static void expect_closed(const Mesh& mesh, const std::string& name) {
        int used = 0, blank = 0, cracks = 0;
        std::vector<std::string> bad = unbalanced_views(mesh, ViewWidth, ViewHeight, &used, &blank, &cracks);
        if (cracks)
            std::printf("%s: %d isolated pixel(s) off balance, taken as rasteriser cracks\n", name.c_str(), cracks);
        // Two lights and eight eye directions give 16 views at most, less those in or near the
        // shadow.
        EXPECT_GE(used, 6) << name << ": too few viewpoints outside the shadow";
        // A view that shows nothing balances trivially and proves nothing. The division is on
        // integers: 16 used views allow 4 blank ones, 6 allow only 1.
        EXPECT_LE(blank, used / 4) << name << ": the volume was out of view";
        for (auto& b : bad) ADD_FAILURE() << name << ": shadow volume not closed, " << b;
    }
};

} // namespace

TEST_F(ShadowGl, ClosedShapesCastClosedVolumes) {
    struct Case {
        const char* name;
        FixtureModel model;
    };
    const Case cases[] = {
        {"tetrahedron",
         fixture_mesh({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, -1}}, {{0, 1, 2}, {0, 3, 1}, {1, 3, 2}, {0, 2, 3}})},
        {"sphere", sphere_model(24, 13, 2.0f)},
        {"torus", torus_model(24, 12, 3.0f, 1.0f)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto mesh = load(c.model.bytes());
        ASSERT_GT(mesh->triangle_count(), 0);
        // An edge with the same triangle on both sides is an open one, so this confirms that the
        // shape is closed before its volume is judged.
        for (int i = 0; i < mesh->edge_count(); i++) ASSERT_NE(mesh->edges()[i].first, mesh->edges()[i].second);
        expect_closed(*mesh, c.name);
    }
}

TEST_F(ShadowGl, AnOpenSurfaceShowsUp) {
    // Without its bottom face the tetrahedron's volume has a hole: the
    // counting must see it, or the closed results above mean nothing.
    auto mesh =
        load(fixture_mesh({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, -1}}, {{0, 1, 2}, {0, 3, 1}, {1, 3, 2}}).bytes());
    int used = 0, blank = 0, cracks = 0;
    std::vector<std::string> bad = unbalanced_views(*mesh, ViewWidth, ViewHeight, &used, &blank, &cracks);
    EXPECT_GT(used, 0);
    // To get into the list, a view needs more unbalanced pixels than the few isolated ones excused
    // as rasteriser cracks, or some that touch each other.
    EXPECT_FALSE(bad.empty());
    for (auto& b : bad) std::printf("open tetrahedron: %s\n", b.c_str());
}

TEST(DataMeshes, EveryMeshLoadsWithTheFullEdgeTable) {
    std::vector<ZipMember> meshes = zip_members(data_zip(), "mesh/", ".ms3d");
    ASSERT_FALSE(meshes.empty()) << "no meshes in " << data_zip();
    for (const ZipMember& m : meshes) {
        SCOPED_TRACE(m.name);
        // Whatever the loader prints counts as a failure, even if it still returns a usable mesh.
        testing::internal::CaptureStdout();
        auto mesh = load(m.bytes);
        EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
        ASSERT_GT(mesh->triangle_count(), 0);
        ASSERT_GT(mesh->edge_count(), 0);
        for (int i = 0; i < mesh->edge_count(); i++) {
            // Open edges must have both pointers set too, with the second falling back to a
            // triangle that holds both corners. The loop further down relies on this when it reads
            // through second.
            ASSERT_NE(mesh->edges()[i].first, nullptr);
            ASSERT_NE(mesh->edges()[i].second, nullptr);
        }
        EXPECT_TRUE(edge_rows(*mesh) == quadratic_edges(*mesh)) << "fast and quadratic edge tables differ";
        // Closed and consistently wound: every edge has two triangles, which run it in opposite directions.
        int open = 0, same_way = 0;
        for (int i = 0; i < mesh->edge_count(); i++) {
            const MeshEdge& e = mesh->edges()[i];
            if (e.first == e.second) {
                open++;
                continue;
            }
            bool reversed = false;
            // Looks for the edge running from b to a in the second triangle; the remainder covers
            // the side from corner 2 back to corner 0. For a = 1 and b = 2, a second triangle 2,
            // 1, 3 is reversed, while 1, 2, 3 runs the same way.
            for (int c = 0; c < 3; c++) reversed |= e.second->vertex[c] == e.b && e.second->vertex[(c + 1) % 3] == e.a;
            same_way += !reversed;
        }
        EXPECT_EQ(open, 0) << "edges with one triangle: the surface is open";
        EXPECT_EQ(same_way, 0) << "edges whose two triangles are wound the same way";
    }
}

TEST_F(ShadowGl, EveryDataMeshCastsAClosedVolume) {
    std::vector<ZipMember> meshes = zip_members(data_zip(), "mesh/", ".ms3d");
    ASSERT_FALSE(meshes.empty()) << "no meshes in " << data_zip();
    for (const ZipMember& m : meshes) {
        SCOPED_TRACE(m.name);
        auto mesh = load(m.bytes);
        ASSERT_GT(mesh->triangle_count(), 0);
        // Failures in here are not fatal, so one bad mesh does not keep the remaining ones from
        // being examined.
        expect_closed(*mesh, m.name);
    }
}
