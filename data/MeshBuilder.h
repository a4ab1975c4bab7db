#pragma once

// Vectors, frames and the triangle mesh the generator's models are built in.

#include <cstdint>
#include <vector>

namespace datagen {

struct Vec3 {
    double x = 0, y = 0, z = 0;
};

inline Vec3 operator+(Vec3 a, Vec3 b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
inline Vec3 operator-(Vec3 a, Vec3 b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
inline Vec3 operator*(Vec3 a, double k) { return {a.x * k, a.y * k, a.z * k}; }
inline double dot(Vec3 a, Vec3 b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
inline Vec3 cross(Vec3 a, Vec3 b) { return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x}; }
Vec3 normalise(Vec3 v); // the zero vector stays zero

// Texture coordinates; t = 0 is the top row of the image.
struct Uv {
    double s = 0, t = 0;
};

struct MeshTriangle {
    uint32_t v[3];
    Uv uv[3];
    uint8_t smoothing = 0; // 0: flat; triangles of one group share the normal at a common vertex
};

// A placement: p -> origin + x * p.x + y * p.y + z * p.z. With a right-handed
// orthonormal frame the winding of every triangle is kept.
struct Frame {
    Vec3 origin;
    Vec3 x{1, 0, 0}, y{0, 1, 0}, z{0, 0, 1};
    Vec3 apply(Vec3 p) const { return origin + x * p.x + y * p.y + z * p.z; }
};

// A triangle model under construction. Triangles are counter-clockwise seen
// from their front; vertices are shared by index, texture coordinates belong
// to the corners, so a seam in the texture needs no duplicate vertex.
class MeshBuilder {
public:
    uint32_t vertex(Vec3 position);
    void triangle(uint32_t a, uint32_t b, uint32_t c, Uv ua, Uv ub, Uv uc);
    // a, b, c, d counter-clockwise: split along a-c.
    void quad(uint32_t a, uint32_t b, uint32_t c, uint32_t d, Uv ua, Uv ub, Uv uc, Uv ud);

    // Adds another model's vertices and triangles unchanged (no sharing).
    void append(const MeshBuilder& part);
    void append(const MeshBuilder& part, const Frame& frame);
    // Merges vertices at the same position (to 1e-5) so that separately
    // built faces of one closed surface share their edges.
    void weld();
    // Turns every triangle to face the other way.
    void flip();
    // Puts every triangle so far into smoothing group `group` (1..255), so
    // a round surface gets one normal per vertex instead of one per face.
    void smooth(uint8_t group);

    // True when every edge is used by exactly two triangles, once in each
    // direction: a closed surface with consistent winding.
    bool is_closed() const;

    const std::vector<Vec3>& positions() const { return positions_; }
    const std::vector<MeshTriangle>& triangles() const { return triangles_; }

private:
    std::vector<Vec3> positions_;
    std::vector<MeshTriangle> triangles_;
};

} // namespace datagen
