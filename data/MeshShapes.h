#pragma once

// The primitive shapes the models are assembled from, with their texture mapping.

#include <functional>
#include <vector>

#include "data/MeshBuilder.h"

namespace datagen {

// Faces of a box, named by their outward normal.
enum BoxFace { FacePosX, FaceNegX, FacePosY, FaceNegY, FacePosZ, FaceNegZ };

// One grid cell of a box face. u runs to the right and v upwards as the face
// is seen from outside (for the top face "up" is -z, for the bottom face +z);
// cell (i, j) of nu x nv, the face being width x height model units.
struct BoxCell {
    BoxFace face;
    int i, j, nu, nv;
    double width, height;
};

// Texture coordinates of a corner of a cell, (u, v) in [0, 1] within the cell.
using BoxUv = std::function<Uv(const BoxCell& cell, double u, double v)>;

// A closed box centred on the origin with the given half sizes, each face cut
// into a grid (divisions along x, y, z) so vertex lighting has points to work with.
MeshBuilder make_box(Vec3 half, int nx, int ny, int nz, const BoxUv& uv);

// A point of a lathe profile: distance from the axis and height along it.
struct ProfilePoint {
    double r, y;
};

// Texture coordinates on a lathe: `along` is the profile point's index over
// (count - 1), `around` the angle as a fraction of the turn, from 0 to 1 at the seam.
using LatheUv = std::function<Uv(double along, double around, int point)>;

// A closed surface of revolution about +y. The profile runs from top to
// bottom and must start and end on the axis (r = 0); angle 0 faces +z.
MeshBuilder make_lathe(const std::vector<ProfilePoint>& profile, int segments, const LatheUv& uv);

// A sphere as a lathe: `rings` bands from pole to pole.
MeshBuilder make_sphere(double radius, int rings, int segments, const LatheUv& uv);

// A closed ring about +y: the tube of radius `minor` follows the circle of
// radius `major` in the x-z plane. uv gets (fraction round the ring, fraction
// round the tube), both 0 to 1 across the seams.
using TorusUv = std::function<Uv(double ring, double tube)>;
MeshBuilder make_torus(double major, double minor, int ring_segments, int tube_segments, const TorusUv& uv);

// A convex polygon in the x-y plane, counter-clockwise seen from +z, extruded
// from z0 to z1. cap_uv maps a point of a cap (front = the +z cap);
// side_uv maps (distance along the outline over its length, 0 at z0 .. 1 at z1).
// The sides are cut into `slices` bands from z0 to z1.
using CapUv = std::function<Uv(bool front, double x, double y)>;
using SideUv = std::function<Uv(double along, double across, int edge)>;
MeshBuilder make_prism(const std::vector<ProfilePoint>& outline_xy, double z0, double z1, int slices,
                       const CapUv& cap_uv, const SideUv& side_uv);

// Maps [0, 1] x [0, 1] into a rectangle of a texture atlas of the given size,
// pulled in by half a texel so linear filtering stays inside the rectangle.
struct AtlasRect {
    double x0, y0, x1, y1; // pixels
    Uv at(double u, double v, double atlas_w, double atlas_h) const;
    constexpr AtlasRect inset(double gx, double gy) const { return AtlasRect{x0 + gx, y0 + gy, x1 - gx, y1 - gy}; }
};

} // namespace datagen
