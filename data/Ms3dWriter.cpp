// Lays a built mesh out as MS3D version 4 bytes.

#include "data/Ms3dWriter.h"

#include <algorithm>
#include <cstring>
#include <map>
#include <utility>

#include "data/GeneratorError.h"

namespace datagen {

namespace {

// Serialises a mesh into one byte vector in a single forward pass: header, vertices, triangles,
// one group, one material, then the animation fields. The layout holds counts but no offsets, so a
// reader finds each field by the widths of those before it, and the order and size of every write
// matter. Two passes over the triangles gather what the records need beforehand: how often each
// vertex is used, and the summed normals of smoothed corners.
constexpr int Version = 4;
// Vertex and triangle indices go through u16 as well as the counts, and u16 drops higher bits
// without an error.
constexpr size_t MaxCount = 65535;
constexpr int NameSize = 32;
constexpr int FileNameSize = 128;
constexpr float FramesPerSecond = 24.0f;

class Bytes {
public:
    void u8(uint8_t v) { out.push_back(v); }
    // Low byte first whatever the host's byte order: 0x1234 is stored as 34 12. u32 and f32 build
    // on this.
    void u16(uint32_t v) {
        u8(uint8_t(v));
        u8(uint8_t(v >> 8));
    }
    void u32(uint32_t v) {
        u16(v & 0xFFFF);
        u16(v >> 16);
    }
    void f32(float v) {
        uint32_t bits;
        std::memcpy(&bits, &v, 4);
        u32(bits);
    }
    // Always writes exactly `size` bytes, cutting a longer string and filling a shorter one with
    // zeros.
    void text(const std::string& s, size_t size) {
        for (size_t i = 0; i < size; ++i) u8(i < s.size() ? uint8_t(s[i]) : 0);
    }
    std::vector<uint8_t> out;
};

} // namespace

std::vector<uint8_t> encode_ms3d(const MeshBuilder& mesh, const std::string& texture) {
    const auto& positions = mesh.positions();
    const auto& triangles = mesh.triangles();
    if (positions.size() > MaxCount || triangles.size() > MaxCount)
        throw GeneratorError("model too large for MS3D: " + std::to_string(positions.size()) + " vertices, " +
                             std::to_string(triangles.size()) + " triangles");
    // A name of exactly 128 characters is refused too, so at least one terminating zero follows it
    // in the field.
    if (texture.size() >= FileNameSize) throw GeneratorError("texture name too long for MS3D: " + texture);

    std::vector<uint32_t> uses(positions.size(), 0);
    for (const MeshTriangle& t : triangles)
        for (uint32_t v : t.v) ++uses[v];

    Bytes b;
    b.text("MS3D000000", 10);
    b.u32(uint32_t(Version));

    b.u16(uint32_t(positions.size()));
    for (size_t i = 0; i < positions.size(); ++i) {
        b.u8(0); // flags
        b.f32(float(positions[i].x));
        b.f32(float(positions[i].y));
        b.f32(float(positions[i].z));
        b.u8(0xFF); // bone -1: not bound
        // The field is one byte, so the count is capped; 300 uses would otherwise wrap to 44.
        b.u8(uint8_t(std::min<uint32_t>(uses[i], 255)));
    }

    // A smooth vertex's normal: the sum of its group's face normals there,
    // each weighted by its triangle's area (the cross product's length).
    auto area_normal = [&](const MeshTriangle& t) {
        return cross(positions[t.v[1]] - positions[t.v[0]], positions[t.v[2]] - positions[t.v[0]]);
    };
    // Keyed by vertex and group, so a vertex shared by two groups keeps a separate normal for
    // each. The sums must be finished before any triangle is written, since later triangles may
    // still add to a corner.
    std::map<std::pair<uint32_t, uint8_t>, Vec3> smooth;
    for (const MeshTriangle& t : triangles) {
        if (t.smoothing == 0) continue;
        const Vec3 n = area_normal(t);
        for (uint32_t v : t.v) {
            Vec3& sum = smooth[{v, t.smoothing}];
            sum = sum + n;
        }
    }

    b.u16(uint32_t(triangles.size()));
    for (const MeshTriangle& t : triangles) {
        const Vec3 face = normalise(area_normal(t));
        b.u16(0); // flags
        for (uint32_t v : t.v) b.u16(v);
        for (uint32_t v : t.v) {
            // The lookup finds an existing sum, because the loop above visited every corner with a
            // nonzero group.
            const Vec3 n = t.smoothing ? normalise(smooth[{v, t.smoothing}]) : face;
            b.f32(float(n.x));
            b.f32(float(n.y));
            b.f32(float(n.z));
        }
        // All three s values come first, then all three t values, not pairs per corner.
        for (const Uv& uv : t.uv) b.f32(float(uv.s));
        for (const Uv& uv : t.uv) b.f32(float(uv.t));
        b.u8(t.smoothing);
        b.u8(0); // group index
    }

    b.u16(1); // groups
    b.u8(0);
    b.text("model", NameSize);
    b.u16(uint32_t(triangles.size()));
    for (size_t i = 0; i < triangles.size(); ++i) b.u16(uint32_t(i));
    b.u8(0); // material 0

    b.u16(1); // materials
    b.text("material", NameSize);
    const float ambient[4] = {0.2f, 0.2f, 0.2f, 1.0f};
    const float diffuse[4] = {0.8f, 0.8f, 0.8f, 1.0f};
    const float specular[4] = {0.0f, 0.0f, 0.0f, 1.0f};
    const float emissive[4] = {0.0f, 0.0f, 0.0f, 1.0f};
    for (const float* colour : {ambient, diffuse, specular, emissive})
        for (int c = 0; c < 4; ++c) b.f32(colour[c]);
    b.f32(0.0f); // shininess
    b.f32(1.0f); // transparency: opaque
    b.u8(0);     // mode
    b.text(texture, FileNameSize);
    b.text("", FileNameSize);

    b.f32(FramesPerSecond);
    b.f32(0.0f); // current time
    b.u32(1);    // total frames
    b.u16(0);    // joints
    return b.out;
}

} // namespace datagen
