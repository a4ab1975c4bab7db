// The seven models in the archive, read with the tests' own MS3D reader:
// layout, index ranges, closed surfaces with consistent winding where they
// cast shadows, facing, and bounding boxes that match the collision shapes.

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <functional>
#include <map>
#include <string>

#include "assets/SceneShapes.h"
#include "tests/data/Ms3dFile.h"
#include "tests/data/PngFile.h"
#include "tests/data/ZipScan.h"

namespace {

using namespace datatest;
using Vec = std::array<double, 3>;

Vec sub(Vec a, Vec b) { return {a[0] - b[0], a[1] - b[1], a[2] - b[2]}; }
Vec cross(Vec a, Vec b) { return {a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]}; }
double dot(Vec a, Vec b) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }

// Corner k of a triangle, widened to double. The index needs no check here because parse_ms3d
// rejects a triangle that refers past the vertex list.
Vec corner(const Ms3dFile& f, const Ms3dTriangle& t, int k) {
    const auto& p = f.vertices[t.index[k]].position;
    return {p[0], p[1], p[2]};
}

constexpr double BoxTolerance = 0.05; // model units

enum class Facing { Outwards, Inwards };
// How far the model's height is bound: exactly, at the bottom only (the car's
// cabin stands above its collision box), or not at all (the wheel's width).
enum class Height { Exact, TopMayRise, Free };

// What one model must satisfy. min and max are the corners of its expected bounding box in model
// units; height says how strictly the y part of that box applies.
struct MeshCase {
    const char* member;
    Vec min, max;
    Height height;
    bool casts_shadow;
    Facing facing;
    size_t min_triangles, max_triangles;
};

// GoogleTest finds this by argument-dependent lookup and prints the member's path in failure
// messages instead of the raw bytes of the struct.
void PrintTo(const MeshCase& c, std::ostream* os) { *os << c.member; }

// The four ramp boxes turned about x, as the collision shapes are.
std::pair<Vec, Vec> ramps_box() {
    Vec lo{1e9, 1e9, 1e9}, hi{-1e9, -1e9, -1e9};
    for (const scene_shapes::RampBox& b : scene_shapes::RampBoxes)
        for (int corner = 0; corner < 8; ++corner) {
            const double x = (corner & 1 ? 0.5 : -0.5) * b.size[0];
            const double y = (corner & 2 ? 0.5 : -0.5) * b.size[1];
            const double z = (corner & 4 ? 0.5 : -0.5) * b.size[2];
            const Vec p{b.centre[0] + x, b.centre[1] + y * std::cos(b.angle) - z * std::sin(b.angle),
                        b.centre[2] + y * std::sin(b.angle) + z * std::cos(b.angle)};
            for (int c = 0; c < 3; ++c) {
                lo[c] = std::min(lo[c], p[c]);
                hi[c] = std::max(hi[c], p[c]);
            }
        }
    return {lo, hi};
}

// A box centred on the origin with these edge lengths.
std::pair<Vec, Vec> centred(const double (&size)[3]) {
    return {{-size[0] / 2, -size[1] / 2, -size[2] / 2}, {size[0] / 2, size[1] / 2, size[2] / 2}};
}

std::vector<MeshCase> cases() {
    using namespace scene_shapes;
    const auto ramps = ramps_box();
    const auto chassis = centred(ChassisSize);
    const auto keyboard = centred(KeyboardSize);
    const double p = PresentMeshHalf, w = WheelRadius;
    // clang-format off
    return {
        {"mesh/room.ms3d", {-RoomHalfX, 0, -RoomHalfZ}, {RoomHalfX, RoomCeiling, RoomHalfZ}, Height::Exact, false,
         Facing::Inwards, 100, 6000},
        {"mesh/ramps.ms3d", ramps.first, ramps.second, Height::Exact, true, Facing::Outwards, 100, 6000},
        {"mesh/box.ms3d", {-p, -p, -p}, {p, p, p}, Height::Exact, true, Facing::Outwards, 100, 6000},
        {"mesh/car_chassis.ms3d", chassis.first, chassis.second, Height::TopMayRise, true, Facing::Outwards, 100,
         6000},
        {"mesh/car_wheel.ms3d", {-w, -w, -w}, {w, w, w}, Height::Free, true, Facing::Outwards, 100, 6000},
        {"mesh/pt82.ms3d", keyboard.first, keyboard.second, Height::Exact, true, Facing::Outwards, 100, 6000},
        // The hat rises above the head sphere.
        {"mesh/frosty.ms3d", {-SnowmanBodyRadius, SnowmanBodyY - SnowmanBodyRadius, -SnowmanBodyRadius},
         {SnowmanBodyRadius, SnowmanHeadY + SnowmanHeadRadius, SnowmanBodyRadius}, Height::TopMayRise, true,
         Facing::Outwards, 100, 12000},
    };
    // clang-format on
}

class MeshFile : public ::testing::TestWithParam<MeshCase> {
protected:
    // Runs before each test, so every test works on a freshly parsed model. The raw bytes are kept
    // so that their length can be compared with how far the parser got.
    void SetUp() override {
        bytes_ = built_member(GetParam().member);
        file_ = parse_ms3d(bytes_);
    }
    std::vector<uint8_t> bytes_;
    Ms3dFile file_;
};

TEST_P(MeshFile, ParsesToTheEndWithOneGroupOfAllTriangles) {
    // The parser stops right after the joint count, so equality proves that nothing follows it.
    // That fits only a file without joints, which is checked below.
    EXPECT_EQ(file_.bytes_read, bytes_.size());
    EXPECT_EQ(file_.version, 4);
    EXPECT_EQ(file_.joints, 0);
    ASSERT_EQ(file_.groups.size(), 1u);
    EXPECT_EQ(file_.groups[0].size(), file_.triangles.size());
    EXPECT_GE(file_.triangles.size(), GetParam().min_triangles);
    EXPECT_LE(file_.triangles.size(), GetParam().max_triangles);
}

TEST_P(MeshFile, TrianglesHaveAreaAndTextureCoordinatesInRange) {
    for (size_t i = 0; i < file_.triangles.size(); ++i) {
        const Ms3dTriangle& t = file_.triangles[i];
        const Vec n =
            cross(sub(corner(file_, t, 1), corner(file_, t, 0)), sub(corner(file_, t, 2), corner(file_, t, 0)));
        ASSERT_GT(std::sqrt(dot(n, n)), 1e-8) << "triangle " << i << " has no area";
        for (int k = 0; k < 3; ++k) {
            ASSERT_GE(t.s[k], 0.0f) << "triangle " << i;
            ASSERT_LE(t.s[k], 1.0f) << "triangle " << i;
            ASSERT_GE(t.t[k], 0.0f) << "triangle " << i;
            ASSERT_LE(t.t[k], 1.0f) << "triangle " << i;
        }
    }
}

TEST_P(MeshFile, ShadowCastersAreClosedWithConsistentWinding) {
    if (!GetParam().casts_shadow) GTEST_SKIP() << "casts no shadow";
    std::map<std::pair<int, int>, int> directed;
    for (const Ms3dTriangle& t : file_.triangles)
        for (int k = 0; k < 3; ++k) ++directed[{t.index[k], t.index[(k + 1) % 3]}];
    size_t bad = 0;
    for (const auto& [edge, count] : directed) {
        auto back = directed.find({edge.second, edge.first});
        if (count != 1 || back == directed.end() || back->second != 1) ++bad;
    }
    EXPECT_EQ(bad, 0u) << "edges not shared by exactly two oppositely wound triangles";
}

// Connected parts of a model (triangles linked through shared vertices).
std::vector<int> part_of_each_triangle(const Ms3dFile& f, int* parts) {
    std::vector<int> parent(f.vertices.size());
    for (size_t i = 0; i < parent.size(); ++i) parent[i] = int(i);
    std::function<int(int)> root = [&](int v) { return parent[v] == v ? v : parent[v] = root(parent[v]); };
    for (const Ms3dTriangle& t : f.triangles) {
        parent[root(t.index[1])] = root(t.index[0]);
        parent[root(t.index[2])] = root(t.index[0]);
    }
    std::map<int, int> number;
    std::vector<int> part;
    for (const Ms3dTriangle& t : f.triangles) {
        auto found = number.emplace(root(t.index[0]), int(number.size())).first;
        part.push_back(found->second);
    }
    *parts = int(number.size());
    return part;
}

TEST_P(MeshFile, EveryPartFacesTheRightWay) {
    // Over a closed surface the sum of a . (b x c) is six times the enclosed
    // volume: positive when the faces point outwards, negative inside out.
    // Summed part by part, so one inside-out part cannot hide behind a big one.
    int parts = 0;
    const std::vector<int> part = part_of_each_triangle(file_, &parts);
    std::vector<double> volume6(size_t(parts), 0.0);
    for (size_t i = 0; i < file_.triangles.size(); ++i) {
        const Ms3dTriangle& t = file_.triangles[i];
        const Vec a = corner(file_, t, 0), b = corner(file_, t, 1), c = corner(file_, t, 2);
        // Only the sign is tested, so the division by six is left out. Corners (1,0,0), (0,1,0),
        // (0,0,1) add 1, for a tetrahedron of volume 1/6 with the origin.
        volume6[size_t(part[i])] += dot(a, cross(b, c));
    }
    for (int p = 0; p < parts; ++p) {
        SCOPED_TRACE("part " + std::to_string(p) + " of " + std::to_string(parts));
        if (GetParam().facing == Facing::Outwards)
            EXPECT_GT(volume6[size_t(p)], 0.0);
        else
            EXPECT_LT(volume6[size_t(p)], 0.0);
    }
}

TEST_P(MeshFile, BoundingBoxMatchesTheCollisionShape) {
    Vec lo{1e9, 1e9, 1e9}, hi{-1e9, -1e9, -1e9};
    for (const Ms3dVertex& v : file_.vertices)
        for (int c = 0; c < 3; ++c) {
            lo[c] = std::min(lo[c], double(v.position[c]));
            hi[c] = std::max(hi[c], double(v.position[c]));
        }
    const MeshCase& m = GetParam();
    for (int c = 0; c < 3; ++c) {
        SCOPED_TRACE("axis " + std::to_string(c));
        if (c == 1 && m.height == Height::Free) continue;
        EXPECT_NEAR(lo[c], m.min[c], BoxTolerance);
        if (c == 1 && m.height == Height::TopMayRise)
            EXPECT_GE(hi[c], m.max[c] - BoxTolerance);
        else
            EXPECT_NEAR(hi[c], m.max[c], BoxTolerance);
    }
}

INSTANTIATE_TEST_SUITE_P(Archive, MeshFile, ::testing::ValuesIn(cases()),
                         [](const ::testing::TestParamInfo<MeshCase>& info) { return member_stem(info.param.member); });

TEST(RoomMesh, EveryFaceLooksIntoTheRoom) {
    const Ms3dFile room = parse_ms3d(built_member("mesh/room.ms3d"));
    const Vec centre{0, 35, 0};
    size_t outward = 0;
    for (const Ms3dTriangle& t : room.triangles) {
        const Vec a = corner(room, t, 0), b = corner(room, t, 1), c = corner(room, t, 2);
        const Vec n = cross(sub(b, a), sub(c, a));
        if (dot(n, sub(centre, a)) <= 0) ++outward;
    }
    EXPECT_EQ(outward, 0u);
}

// Covers what the Free height leaves open in the bounding box test. hypot of x and z is the
// distance from the y axis, and the largest |y| is half the thickness when the wheel is centred.
TEST(WheelMesh, IsRoundAboutItsYAxisAndThinnerThanItsRadius) {
    const Ms3dFile wheel = parse_ms3d(built_member("mesh/car_wheel.ms3d"));
    double widest = 0, thickest = 0;
    for (const Ms3dVertex& v : wheel.vertices) {
        widest = std::max(widest, std::hypot(double(v.position[0]), double(v.position[2])));
        thickest = std::max(thickest, std::fabs(double(v.position[1])));
    }
    EXPECT_NEAR(widest, 0.3, 0.01);
    EXPECT_LT(thickest, 0.2);
}

// The car drives towards +x, so its nose must be there: the cabin sits
// behind the middle and the wing, the only part above the body at the very
// end, at -x.
TEST(ChassisMesh, TheNoseIsAtPlusX) {
    const Ms3dFile chassis = parse_ms3d(built_member("mesh/car_chassis.ms3d"));
    const double body_top = 0.26, end = 1.1;
    size_t wing_front = 0, wing_back = 0;
    double cabin_sum = 0;
    size_t cabin_count = 0;
    for (const Ms3dVertex& v : chassis.vertices) {
        const double x = v.position[0], y = v.position[1];
        if (y < body_top) continue;
        if (x > end)
            ++wing_front;
        else if (x < -end)
            ++wing_back;
        else {
            cabin_sum += x;
            ++cabin_count;
        }
    }
    EXPECT_EQ(wing_front, 0u);
    EXPECT_GT(wing_back, 0u);
    ASSERT_GT(cabin_count, 0u);
    EXPECT_LT(cabin_sum / double(cabin_count), 0.0);
}

// The texture colour at a point of the chassis's side at z: the triangle of
// that side that holds (x, y), its texture coordinates interpolated there,
// and the texture filtered linearly as the game draws it.
struct SidePicture {
    const Ms3dFile& mesh;
    const DecodedPng& texture;

    // (x, y) in texels, texel centres on whole numbers.
    bool filtered(double x, double y, std::array<uint8_t, 3>* colour) const {
        const double fx = std::floor(x), fy = std::floor(y);
        if (fx < 0 || fy < 0 || fx + 1 >= texture.width || fy + 1 >= texture.height) return false;
        const double ax = x - fx, ay = y - fy;
        for (int c = 0; c < 3; ++c) {
            double sum = 0;
            for (int k = 0; k < 4; ++k) {
                const size_t tx = size_t(fx) + (k & 1), ty = size_t(fy) + (k >> 1);
                const double weight = ((k & 1) ? ax : 1 - ax) * ((k >> 1) ? ay : 1 - ay);
                sum += weight * texture.pixels[(ty * texture.width + tx) * 3 + size_t(c)];
            }
            (*colour)[size_t(c)] = uint8_t(sum + 0.5);
        }
        return true;
    }

    bool sample(double x, double y, double z, std::array<uint8_t, 3>* colour) const {
        for (const Ms3dTriangle& t : mesh.triangles) {
            Vec p[3];
            bool on_side = true;
            for (int k = 0; k < 3; ++k) {
                p[k] = corner(mesh, t, k);
                on_side = on_side && std::fabs(p[k][2] - z) < 1e-4;
            }
            if (!on_side) continue;
            const double d = (p[1][0] - p[0][0]) * (p[2][1] - p[0][1]) - (p[2][0] - p[0][0]) * (p[1][1] - p[0][1]);
            if (std::fabs(d) < 1e-12) continue;
            const double b1 = ((x - p[0][0]) * (p[2][1] - p[0][1]) - (p[2][0] - p[0][0]) * (y - p[0][1])) / d;
            const double b2 = ((p[1][0] - p[0][0]) * (y - p[0][1]) - (x - p[0][0]) * (p[1][1] - p[0][1])) / d;
            const double b0 = 1 - b1 - b2;
            if (b0 < 0 || b1 < 0 || b2 < 0) continue;
            const double u = b0 * t.s[0] + b1 * t.s[1] + b2 * t.s[2];
            const double v = b0 * t.t[0] + b1 * t.t[1] + b2 * t.t[2];
            return filtered(u * texture.width - 0.5, v * texture.height - 0.5, colour);
        }
        return false;
    }
};

// The race number on the door, looked at square on from outside the car on
// either side: right (+z, the viewer's right towards the nose) and left (-z,
// the viewer's right towards the tail). A mirrored picture on one side shows
// the digit the other way round.
TEST(ChassisMesh, TheRaceNumberReadsTheSameFromBothSides) {
    const Ms3dFile chassis = parse_ms3d(built_member("mesh/car_chassis.ms3d"));
    const DecodedPng texture = decode_png(built_member("texture/car_chassis.png"));
    ASSERT_EQ(texture.channels, 3);
    const SidePicture picture{chassis, texture};
    const double number_x = -0.25, number_y = 0, radius = 0.1; // the disc reaches about 0.13
    const double side_z = scene_shapes::ChassisSize[2] / 2;
    constexpr int Steps = 12;
    int samples = 0, dark[2] = {0, 0}, different = 0;
    for (int i = -Steps; i <= Steps; ++i) {
        for (int j = -Steps; j <= Steps; ++j) {
            const double right = radius * i / Steps, up = radius * j / Steps;
            if (right * right + up * up > radius * radius) continue;
            bool inked[2];
            for (int side = 0; side < 2; ++side) {
                std::array<uint8_t, 3> seen;
                const double sign = side == 0 ? 1 : -1; // the viewer's right is +x on the right side
                ASSERT_TRUE(picture.sample(number_x + sign * right, number_y + up, sign * side_z, &seen))
                    << "no side triangle at " << right << ", " << up;
                inked[side] = seen[0] + seen[1] + seen[2] < 3 * 100; // the digit is near black
                if (inked[side]) ++dark[side];
            }
            ++samples;
            if (inked[0] != inked[1]) ++different;
        }
    }
    // The digit is there on both sides, and where it is dark on one it is dark on the other.
    EXPECT_GT(dark[0], samples / 8);
    EXPECT_GT(dark[1], samples / 8);
    EXPECT_LE(different, samples / 25) << samples << " samples";
}

} // namespace
