// The generator's building blocks, each checked through an independent
// reader: the PNG and MS3D encoders, the archive writer, the shape makers and
// the closedness check, and the libm-free sine.

#include <gtest/gtest.h>

#include <png.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>

#include "data/DetMath.h"
#include "data/GeneratorError.h"
#include "data/MeshBuilder.h"
#include "data/MeshShapes.h"
#include "data/Ms3dWriter.h"
#include "data/PngWriter.h"
#include "data/TileAtlas.h"
#include "data/ZipWriter.h"
#include "tests/data/Ms3dFile.h"
#include "tests/data/PngFile.h"
#include "tests/data/ZipScan.h"

namespace {

using namespace datagen;
using datatest::decode_png;
using datatest::parse_ms3d;

// 3 x 2 pixels, every byte different, so a swapped channel or row shows.
RgbaImage fixture_image() {
    RgbaImage image;
    image.width = 3;
    image.height = 2;
    // The values run from 10 to 10 + 23 * 9 = 217, so none wraps in a byte and all 24 differ.
    for (int i = 0; i < 3 * 2 * 4; ++i) image.pixels.push_back(uint8_t(10 + i * 9));
    return image;
}

TEST(PngWriter, KeepsPixelsRowsAndChannels) {
    const RgbaImage image = fixture_image();
    struct Case {
        PngChannels channels;
        int colour_type, bytes_per_pixel;
    };
    for (const Case c :
         {Case{PngChannels::Rgb, PNG_COLOR_TYPE_RGB, 3}, Case{PngChannels::Rgba, PNG_COLOR_TYPE_RGB_ALPHA, 4}}) {
        SCOPED_TRACE(c.bytes_per_pixel);
        const datatest::DecodedPng png = decode_png(encode_png(image, c.channels));
        EXPECT_EQ(png.width, 3u);
        EXPECT_EQ(png.height, 2u);
        EXPECT_EQ(png.bit_depth, 8);
        EXPECT_EQ(png.colour_type, c.colour_type);
        ASSERT_EQ(png.pixels.size(), size_t(6 * c.bytes_per_pixel));
        // The source has four bytes a pixel in both cases, the decoded image three or four. For
        // RGB, pixel 1 starts at decoded byte 3 but at source byte 4, so alpha must have been
        // dropped rather than shifted into the next pixel.
        for (int p = 0; p < 6; ++p)
            for (int k = 0; k < c.bytes_per_pixel; ++k)
                EXPECT_EQ(png.pixels[size_t(p * c.bytes_per_pixel + k)], image.pixels[size_t(p * 4 + k)])
                    << "pixel " << p << " channel " << k;
    }
}

TEST(PngWriter, RefusesAnImageWhosePixelsDoNotMatchItsSize) {
    RgbaImage short_image = fixture_image();
    // Leaves 23 bytes where 3 x 2 pixels need 24.
    short_image.pixels.pop_back();
    RgbaImage empty;
    EXPECT_THROW(encode_png(short_image, PngChannels::Rgb), GeneratorError);
    EXPECT_THROW(encode_png(empty, PngChannels::Rgba), GeneratorError);
}

// The corner of a unit cube: three faces meet at the origin and the fourth, b-c-d, slants across.
// Every face is wound counter-clockwise seen from outside, which the normal and closedness tests
// depend on. Faces 1 and 3 have distinct texture coordinates at their corners, so a mixed-up
// corner shows.
MeshBuilder tetrahedron() {
    MeshBuilder m;
    const uint32_t a = m.vertex({0, 0, 0}), b = m.vertex({1, 0, 0}), c = m.vertex({0, 1, 0}), d = m.vertex({0, 0, 1});
    m.triangle(a, c, b, {0, 0}, {0, 1}, {1, 0});
    m.triangle(a, b, d, {0.1, 0.2}, {0.3, 0.4}, {0.5, 0.6});
    m.triangle(a, d, c, {0, 0}, {1, 1}, {0, 1});
    m.triangle(b, c, d, {0.25, 0.5}, {0.75, 0.5}, {0.5, 1});
    return m;
}

TEST(Ms3dWriter, WritesVerticesCornersAndFaceNormals) {
    const MeshBuilder mesh = tetrahedron();
    const std::vector<uint8_t> bytes = encode_ms3d(mesh, "texture/x.png");
    const datatest::Ms3dFile file = parse_ms3d(bytes);
    // The parser must have consumed the whole output, so nothing trails the last section it knows.
    EXPECT_EQ(file.bytes_read, bytes.size());
    ASSERT_EQ(file.vertices.size(), 4u);
    ASSERT_EQ(file.triangles.size(), 4u);
    EXPECT_EQ(file.vertices[1].position, (std::array<float, 3>{1, 0, 0}));
    EXPECT_EQ(file.vertices[3].position, (std::array<float, 3>{0, 0, 1}));
    // In MS3D a bone index of -1 means the vertex is attached to no bone.
    EXPECT_EQ(file.vertices[0].bone, -1);
    const datatest::Ms3dTriangle& t = file.triangles[1];
    // The second triangle added was (a, b, d), which are vertices 0, 1 and 3.
    EXPECT_EQ(t.index, (std::array<uint16_t, 3>{0, 1, 3}));
    // The file groups coordinates by axis: the corners (0.1, 0.2), (0.3, 0.4), (0.5, 0.6) become
    // three s values and then three t values. The t values must arrive as given, not as 1 - t.
    EXPECT_EQ(t.s, (std::array<float, 3>{0.1f, 0.3f, 0.5f}));
    EXPECT_EQ(t.t, (std::array<float, 3>{0.2f, 0.4f, 0.6f}));
    // (1,0,0) x (0,0,1) = (0,-1,0): the face looks down -y, at every corner.
    for (int k = 0; k < 3; ++k) EXPECT_EQ(t.normal[k], (std::array<float, 3>{0, -1, 0}));
    // For face (b, c, d) the edge product (-1, 1, 0) x (-1, 0, 1) is (1, 1, 1), so each component
    // of the unit normal is 1 / sqrt(3), about 0.577.
    const float r = 1.0f / std::sqrt(3.0f);
    for (int c = 0; c < 3; ++c) EXPECT_NEAR(file.triangles[3].normal[0][c], r, 1e-6);
    ASSERT_EQ(file.material_textures.size(), 1u);
    EXPECT_EQ(file.material_textures[0], "texture/x.png");
}

// A smoothed sphere's corner normals point out from its centre, as the
// surface it stands for does; left flat, its facets show.
TEST(Ms3dWriter, SmoothGroupsGetVertexNormals) {
    // Returns the smallest cosine between a corner normal and the direction from the origin to
    // that corner. The sphere is centred on the origin, so that direction is the true surface
    // normal and a perfect match gives 1.
    auto worst_alignment = [](bool smooth) {
        MeshBuilder sphere = make_sphere(2.0, 12, 18, [](double, double, int) { return Uv{}; });
        if (smooth) sphere.smooth(1);
        const datatest::Ms3dFile file = parse_ms3d(encode_ms3d(sphere, "t.png"));
        double worst = 1.0;
        for (const datatest::Ms3dTriangle& t : file.triangles)
            for (int k = 0; k < 3; ++k) {
                const auto& p = file.vertices[t.index[k]].position;
                const auto& n = t.normal[k];
                // Only the position is divided by its length; the normal is taken to be of unit
                // length already.
                const double length = std::sqrt(p[0] * p[0] + p[1] * p[1] + p[2] * p[2]);
                worst = std::min(worst, (p[0] * n[0] + p[1] * n[1] + p[2] * n[2]) / length);
            }
        return worst;
    };
    // A cosine of 0.998 allows about 3.6 degrees of error. The flat sphere must miss by more than
    // about 8 degrees (0.99), which proves that the first check can fail.
    EXPECT_GT(worst_alignment(true), 0.998);
    EXPECT_LT(worst_alignment(false), 0.99);
}

TEST(Ms3dWriter, RefusesModelsBeyondSixteenBitCounts) {
    MeshBuilder big;
    // One vertex more than 65535, the largest count that 16 bits hold. The positions all differ,
    // so merging equal vertices could not bring the count down.
    for (int i = 0; i < 65536; ++i) big.vertex({double(i), 0, 0});
    EXPECT_THROW(encode_ms3d(big, "t.png"), GeneratorError);
    // The MS3D texture field is 128 bytes long, so a name of 128 characters leaves no room for its
    // closing zero.
    EXPECT_THROW(encode_ms3d(tetrahedron(), std::string(128, 'x')), GeneratorError);
}

TEST(MeshBuilder, ClosednessNeedsEveryEdgeTwiceInOppositeDirections) {
    struct Case {
        const char* what;
        // Edits a fresh tetrahedron in place before its closedness is checked.
        std::function<void(MeshBuilder&)> change;
        bool closed;
    };
    // The flipped case stays closed because reversing every face reverses both uses of each edge,
    // which still oppose each other. Closedness therefore does not tell whether a mesh faces
    // outwards; the volume check in the shape tests does.
    const Case cases[] = {
        {"tetrahedron", [](MeshBuilder&) {}, true},
        {"one face missing",
         [](MeshBuilder& m) {
             MeshBuilder open;
             // Copying the vertices in order keeps the old triangle indices valid in the new mesh.
             for (const Vec3& p : m.positions()) open.vertex(p);
             // The bound i + 1 stops before the last face, (b, c, d), so its three edges are each
             // left with one use.
             for (size_t i = 0; i + 1 < m.triangles().size(); ++i) {
                 const MeshTriangle& t = m.triangles()[i];
                 open.triangle(t.v[0], t.v[1], t.v[2], t.uv[0], t.uv[1], t.uv[2]);
             }
             m = open;
         },
         false},
        {"one face wound the wrong way",
         [](MeshBuilder& m) {
             MeshBuilder mixed;
             for (const Vec3& p : m.positions()) mixed.vertex(p);
             for (size_t i = 0; i < m.triangles().size(); ++i) {
                 const MeshTriangle& t = m.triangles()[i];
                 // Face (a, d, c) becomes (a, c, d), its coordinates swapped along with its
                 // corners. The edge from a to c then runs the same way as in face 0, (a, c, b).
                 if (i == 2)
                     mixed.triangle(t.v[0], t.v[2], t.v[1], t.uv[0], t.uv[2], t.uv[1]);
                 else
                     mixed.triangle(t.v[0], t.v[1], t.v[2], t.uv[0], t.uv[1], t.uv[2]);
             }
             m = mixed;
         },
         false},
        {"a second copy sharing the vertices",
         [](MeshBuilder& m) {
             // The loop reads from a copy because adding triangles to the mesh being walked could
             // invalidate its iterators. Each edge ends up used twice in each direction: balanced,
             // but four uses instead of two.
             const MeshBuilder once = m;
             for (const MeshTriangle& t : once.triangles())
                 m.triangle(t.v[0], t.v[1], t.v[2], t.uv[0], t.uv[1], t.uv[2]);
         },
         false},
        {"all faces flipped", [](MeshBuilder& m) { m.flip(); }, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        MeshBuilder m = tetrahedron();
        c.change(m);
        EXPECT_EQ(m.is_closed(), c.closed);
    }
}

TEST(MeshBuilder, WeldJoinsFacesBuiltApartIntoOneClosedSurface) {
    // Each face of the tetrahedron with vertices of its own: open until welded.
    const MeshBuilder shared = tetrahedron();
    MeshBuilder apart;
    for (const MeshTriangle& t : shared.triangles()) {
        // Three new vertices a face make twelve in all, so no two faces share an index and no edge
        // finds its partner.
        const uint32_t a = apart.vertex(shared.positions()[t.v[0]]);
        const uint32_t b = apart.vertex(shared.positions()[t.v[1]]);
        const uint32_t c = apart.vertex(shared.positions()[t.v[2]]);
        apart.triangle(a, b, c, t.uv[0], t.uv[1], t.uv[2]);
    }
    EXPECT_FALSE(apart.is_closed());
    apart.weld();
    // Four positions remain of the twelve, as faces that met only in space now share indices.
    EXPECT_EQ(apart.positions().size(), 4u);
    EXPECT_TRUE(apart.is_closed());
    EXPECT_EQ(apart.triangles()[3].uv[2].t, 1.0) << "corner coordinates survive the weld";
}

// Sums the signed volumes of the tetrahedra spanned by the origin and each face; the triple
// product is six times such a volume. The result is positive when the faces wind outwards and
// negative when they wind inwards, and it means something only for a closed mesh. For
// tetrahedron() the three faces at the origin add 0 and (b, c, d) adds 1, giving 1/6.
double volume(const MeshBuilder& m) {
    double v6 = 0;
    for (const MeshTriangle& t : m.triangles())
        v6 += dot(m.positions()[t.v[0]], cross(m.positions()[t.v[1]], m.positions()[t.v[2]]));
    return v6 / 6.0;
}

// The shape tests look only at positions and winding, so these mappings just pass their parameters
// on.
Uv no_box_uv(const BoxCell&, double u, double v) { return {u, v}; }
Uv no_lathe_uv(double along, double around, int) { return {around, along}; }

TEST(Shapes, AreClosedOutwardFacingAndOfTheRightSize) {
    const double pi = 3.14159265358979323846;
    struct Case {
        const char* what;
        MeshBuilder mesh;
        double volume, tolerance; // facets cut a little off round shapes
    };
    const std::vector<ProfilePoint> square = {{0, 0}, {2, 0}, {2, 1}, {0, 1}};
    // Flat-sided shapes have an exact volume and a tolerance of 1e-9: half sizes 1, 2, 3 give 2 *
    // 4 * 6 = 48, and the 64-sided cylinder gives about 3.1365 rather than pi. The sphere and
    // torus are held against the smooth formulas, about 33.5 and 59.2, so their tolerances must
    // cover what the facets cut off.
    const Case cases[] = {
        {"box 2 x 4 x 6 in a 3 x 1 x 2 grid", make_box({1, 2, 3}, 3, 1, 2, no_box_uv), 48.0, 1e-9},
        {"cylinder by lathe", make_lathe({{0, 1}, {1, 1}, {1, 0}, {0, 0}}, 64, no_lathe_uv),
         64 / 2.0 * std::sin(2 * pi / 64), 1e-9}, // a 64-gon of radius 1, 1 high
        {"sphere", make_sphere(2.0, 24, 48, no_lathe_uv), 4.0 / 3.0 * pi * 8, 0.4},
        {"torus",
         make_torus(3.0, 1.0, 48, 24,
                    [](double a, double b) {
                        return Uv{a, b};
                    }),
         2 * pi * pi * 3.0, 1.0},
        {"prism of a 2 x 1 rectangle, 3 deep",
         make_prism(
             square, -1, 2, 3,
             [](bool, double x, double y) {
                 return Uv{x / 2, y};
             },
             [](double a, double b, int) {
                 return Uv{a, b};
             }),
         6.0, 1e-9},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_TRUE(c.mesh.is_closed());
        // The volume is signed, so a closed shape turned inside out fails here.
        EXPECT_NEAR(volume(c.mesh), c.volume, c.tolerance);
    }
}

TEST(Shapes, RefuseProfilesThatCannotCloseUp) {
    // The first coordinate is the distance from the axis. This profile starts at 0.5, which would
    // leave a hole around the axis.
    EXPECT_THROW(make_lathe({{0.5, 1}, {1, 0}, {0, 0}}, 8, no_lathe_uv), GeneratorError);
    // Starts and ends on the axis but also runs along it, from (0, 1) to (0, 0.5), where a turned
    // segment has no area.
    EXPECT_THROW(make_lathe({{0, 1}, {0, 0.5}, {1, 0}, {0, 0}}, 8, no_lathe_uv), GeneratorError);
    EXPECT_THROW(make_box({1, 1, 1}, 0, 1, 1, no_box_uv), GeneratorError);
    // With the tube as thick as the ring's radius, the hole shrinks to a point at the centre.
    EXPECT_THROW(make_torus(1.0, 1.0, 8, 8, [](double, double) { return Uv{}; }), GeneratorError);
}

TEST(ZipWriter, StoresEveryMemberDeflatedWithSizesUpFront) {
    ZipWriter zip;
    std::vector<uint8_t> text(5000);
    // Repeats eight characters, which gives DEFLATE enough redundancy for the size check further
    // down.
    for (size_t i = 0; i < text.size(); ++i) text[i] = uint8_t("frimble "[i % 8]);
    // Added against alphabetical order, so a writer that sorted its members would be caught.
    zip.add("b/second.bin", {1, 2, 3});
    zip.add("a/first.txt", text);
    const std::vector<uint8_t> archive = zip.build();
    const datatest::ZipListing listing = datatest::scan_zip(archive);
    ASSERT_EQ(listing.local.size(), 2u);
    EXPECT_EQ(listing.local[0].name, "b/second.bin") << "members stay in the order added";
    EXPECT_EQ(listing.local[1].name, "a/first.txt");
    for (const datatest::ZipMember& m : listing.local) {
        EXPECT_EQ(m.method, 8);
        // Bit 3 would mean that the CRC and sizes follow the data instead of standing in the local
        // header.
        EXPECT_EQ(m.flags & 0x0008, 0);
        // 24 December 2026, 18:00, whatever the local time zone.
        EXPECT_EQ(m.dos_date, ((2026 - 1980) << 9) | (12 << 5) | 24);
        // DOS time keeps the hour from bit 11 up, with minutes and two-second steps below it, both
        // zero here.
        EXPECT_EQ(m.dos_time, 18 << 11);
    }
    EXPECT_EQ(datatest::inflate_member(archive, listing.local[0]), (std::vector<uint8_t>{1, 2, 3}));
    EXPECT_EQ(datatest::inflate_member(archive, listing.local[1]), text);
    EXPECT_LT(listing.local[1].compressed, 200u);
    EXPECT_TRUE(archive == zip.build()) << "a second build gives other bytes";
}

TEST(TileAtlas, GutterContinuesThePatternAndTheInsideIsTheTile) {
    // A 4 x 4 tile of distinct greys, placed 1:1 into an 8 x 8 area with
    // 2-pixel gutters: the inside is the tile, the gutters its wrapped
    // continuation (or, without vertical wrapping, its edge rows repeated).
    Canvas tile(4, 4);
    // Only red varies, from 0 to 15/16, and green stays 0. A green of 1 in the white atlas
    // therefore marks a pixel that was not painted.
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x) tile.set(x, y, Rgb{float(y * 4 + x) / 16.0f, 0, 0});
    for (bool wraps_y : {true, false}) {
        SCOPED_TRACE(wraps_y ? "wraps both ways" : "wraps across only");
        Canvas atlas(10, 10, Rgb{1, 1, 1});
        // The area covers pixels 1 to 8 each way and leaves a one-pixel white border to reveal any
        // overrun.
        place_tile(atlas, tile, TileArea{{1, 1, 9, 9}, 2, 2, wraps_y});
        for (int y = 0; y < 8; ++y)
            for (int x = 0; x < 8; ++x) {
                // Adding 4 keeps the left operand of % from going negative, since C++ would then
                // give a negative remainder. Column 0 maps to tile column 2, and column 7 to (7 -
                // 2 + 4) % 4 = 1.
                const int tx = (x - 2 + 4) % 4;
                // Without vertical wrapping the row is clamped: rows 0 and 1 repeat tile row 0,
                // rows 6 and 7 repeat row 3.
                const int ty = wraps_y ? (y - 2 + 4) % 4 : std::min(std::max(y - 2, 0), 3);
                ASSERT_FLOAT_EQ(atlas.get(1 + x, 1 + y).r, tile.get(tx, ty).r) << x << ", " << y;
            }
        EXPECT_EQ(atlas.get(0, 0).g, 1.0f) << "painted outside its area";
        EXPECT_EQ(atlas.get(9, 9).g, 1.0f) << "painted outside its area";
    }
}

TEST(DetMath, SineAndCosineAgreeWithTheLibraryEverywhere) {
    // Covers zero, a tiny angle, values close to pi/2 and pi, negative angles and many full turns,
    // where errors in reducing the angle would show.
    const double angles[] = {0.0, 1e-9,  0.5,   1.0471667, 1.5707963267948966, 2.0, 3.1415926, -0.75, -3.0, 4.5,
                             7.0, -10.0, 100.0, 1234.5};
    for (double a : angles) {
        SCOPED_TRACE(a);
        EXPECT_NEAR(det_sin(a), std::sin(a), 1e-12);
        EXPECT_NEAR(det_cos(a), std::cos(a), 1e-12);
    }
}

} // namespace
