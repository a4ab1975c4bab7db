// Gridded boxes, lathed profiles and spheres, and the atlas lookups they map through.

#include "data/MeshShapes.h"

#include <cmath>

#include "data/DetMath.h"
#include "data/GeneratorError.h"

namespace datagen {

namespace {

// Builds closed meshes by laying out grids of vertices and joining them with triangles that face
// outward. The box makes its six faces apart, from the table of these records, and welds them. The
// lathe, torus and prism instead wrap their indices with a modulo, so the last column reuses the
// first vertices while its texture coordinate still runs on to 1. Spheres are lathes with a
// half-circle profile. Callers supply callbacks for texture coordinates, which can use
// AtlasRect::at to reach their part of an atlas.
struct FaceAxes {
    BoxFace face;
    Vec3 origin;        // corner at u = 0, v = 0, in units of the half sizes
    Vec3 u, v;          // unit directions; u x v is the outward normal
    int u_axis, v_axis; // 0 x, 1 y, 2 z: which division count each uses
};

// For +x, u = (0, 0, -1) and v = (0, 1, 0), whose cross product is (1, 0, 0). Any edited row must
// keep this property, or that face turns inside out.
const FaceAxes Faces[6] = {
    {FacePosX, {1, -1, 1}, {0, 0, -1}, {0, 1, 0}, 2, 1}, {FaceNegX, {-1, -1, -1}, {0, 0, 1}, {0, 1, 0}, 2, 1},
    {FacePosY, {-1, 1, 1}, {1, 0, 0}, {0, 0, -1}, 0, 2}, {FaceNegY, {-1, -1, -1}, {1, 0, 0}, {0, 0, 1}, 0, 2},
    {FacePosZ, {-1, -1, 1}, {1, 0, 0}, {0, 1, 0}, 0, 1}, {FaceNegZ, {1, -1, -1}, {-1, 0, 0}, {0, 1, 0}, 0, 1},
};

double component(Vec3 v, int axis) { return axis == 0 ? v.x : axis == 1 ? v.y : v.z; }

} // namespace

MeshBuilder make_box(Vec3 half, int nx, int ny, int nz, const BoxUv& uv) {
    if (nx < 1 || ny < 1 || nz < 1) throw GeneratorError("box needs at least one division per axis");
    const int divisions[3] = {nx, ny, nz};
    MeshBuilder box;
    for (const FaceAxes& f : Faces) {
        const int nu = divisions[f.u_axis], nv = divisions[f.v_axis];
        // Full edge lengths, since the half size is measured from the centre.
        const double su = 2.0 * component(half, f.u_axis), sv = 2.0 * component(half, f.v_axis);
        const Vec3 origin{f.origin.x * half.x, f.origin.y * half.y, f.origin.z * half.z};
        const uint32_t base = uint32_t(box.positions().size());
        for (int j = 0; j <= nv; ++j)
            for (int i = 0; i <= nu; ++i) box.vertex(origin + f.u * (su * i / nu) + f.v * (sv * j / nv));
        // Rows hold nu + 1 vertices, one more than the cells; with nu = 8, index(0, 1) is base +
        // 9.
        auto index = [&](int i, int j) { return base + uint32_t(j * (nu + 1) + i); };
        for (int j = 0; j < nv; ++j) {
            for (int i = 0; i < nu; ++i) {
                // The callback gets u and v within one cell, plus the cell's place in the face. To
                // spread one image over the face it computes (i + u) / nu: cell 3 of 8 at u = 1
                // gives 0.5.
                const BoxCell cell{f.face, i, j, nu, nv, su, sv};
                box.quad(index(i, j), index(i + 1, j), index(i + 1, j + 1), index(i, j + 1), uv(cell, 0, 0),
                         uv(cell, 1, 0), uv(cell, 1, 1), uv(cell, 0, 1));
            }
        }
    }
    // Neighbouring faces have each made their own border vertices. A box of 8 by 1 by 4 divisions
    // drops from 146 vertices to 90 here, and its edges become shared.
    box.weld();
    return box;
}

// The profile must run from the top down for the surface to face outward. Only its two ends may
// lie on the axis, where each becomes a single pole vertex.
MeshBuilder make_lathe(const std::vector<ProfilePoint>& profile, int segments, const LatheUv& uv) {
    const int n = int(profile.size());
    if (n < 3 || segments < 3 || profile.front().r != 0.0 || profile.back().r != 0.0)
        throw GeneratorError("lathe profile must have three points and end on the axis");
    // Written as a negated comparison so that a NaN radius is rejected too.
    for (int k = 1; k + 1 < n; ++k)
        if (!(profile[k].r > 0.0)) throw GeneratorError("lathe profile touches the axis between its ends");

    MeshBuilder lathe;
    const uint32_t top = lathe.vertex({0, profile.front().y, 0});
    // The entries for the two poles stay 0 and are not read, because at() returns the pole
    // vertices first.
    std::vector<uint32_t> ring_base(size_t(n), 0);
    for (int k = 1; k + 1 < n; ++k) {
        ring_base[size_t(k)] = uint32_t(lathe.positions().size());
        for (int j = 0; j < segments; ++j) {
            const double angle = 2.0 * Pi * j / segments;
            lathe.vertex({profile[k].r * det_sin(angle), profile[k].y, profile[k].r * det_cos(angle)});
        }
    }
    const uint32_t bottom = lathe.vertex({0, profile.back().y, 0});

    auto at = [&](int k, int j) {
        if (k == 0) return top;
        if (k == n - 1) return bottom;
        return ring_base[size_t(k)] + uint32_t(j % segments);
    };
    // The first coordinate counts profile points, not distance: five points give 0, 0.25, 0.5,
    // 0.75 and 1 whatever their spacing. The keyboard's speaker and button images rely on this.
    auto tex = [&](int k, int j) { return uv(double(k) / (n - 1), double(j) / segments, k); };

    for (int k = 0; k + 1 < n; ++k) {
        for (int j = 0; j < segments; ++j) {
            if (k == 0) {
                // Pole corner takes the middle of the segment so the seam stays clean.
                Uv pole = uv(0.0, (j + 0.5) / segments, 0);
                lathe.triangle(top, at(1, j), at(1, j + 1), pole, tex(1, j), tex(1, j + 1));
            } else if (k + 1 == n - 1) {
                // As at the top, each triangle of the fan has its own pole coordinate, halfway
                // round its segment. Having at least three profile points keeps the two fans in
                // separate bands.
                Uv pole = uv(1.0, (j + 0.5) / segments, n - 1);
                lathe.triangle(at(k, j), bottom, at(k, j + 1), tex(k, j), pole, tex(k, j + 1));
            } else {
                lathe.quad(at(k, j), at(k + 1, j), at(k + 1, j + 1), at(k, j + 1), tex(k, j), tex(k + 1, j),
                           tex(k + 1, j + 1), tex(k, j + 1));
            }
        }
    }
    return lathe;
}

MeshBuilder make_sphere(double radius, int rings, int segments, const LatheUv& uv) {
    std::vector<ProfilePoint> profile;
    for (int k = 0; k <= rings; ++k) {
        const double polar = Pi * k / rings;
        double r = radius * det_sin(polar);
        // make_lathe compares the end radii with exactly 0, which a computed sine of pi need not
        // give. Fewer than two rings yield too short a profile and are refused there.
        if (k == 0 || k == rings) r = 0.0;
        profile.push_back({r, radius * det_cos(polar)});
    }
    return make_lathe(profile, segments, uv);
}

MeshBuilder make_torus(double major, double minor, int ring_segments, int tube_segments, const TorusUv& uv) {
    // With major > minor the smallest radius, major - minor, stays positive, so the tube never
    // meets the axis.
    if (ring_segments < 3 || tube_segments < 3 || !(minor > 0) || !(major > minor))
        throw GeneratorError("torus needs three segments each way and major > minor > 0");
    MeshBuilder torus;
    for (int i = 0; i < ring_segments; ++i) {
        const double theta = 2.0 * Pi * i / ring_segments;
        for (int j = 0; j < tube_segments; ++j) {
            const double phi = 2.0 * Pi * j / tube_segments;
            const double r = major + minor * det_cos(phi);
            torus.vertex({r * det_sin(theta), minor * det_sin(phi), r * det_cos(theta)});
        }
    }
    // Wraps both ways: with 8 tube segments, at(1, 8) is vertex 8, the same as at(1, 0).
    auto at = [&](int i, int j) { return uint32_t((i % ring_segments) * tube_segments + (j % tube_segments)); };
    auto tex = [&](int i, int j) { return uv(double(i) / ring_segments, double(j) / tube_segments); };
    for (int i = 0; i < ring_segments; ++i)
        for (int j = 0; j < tube_segments; ++j)
            torus.quad(at(i, j), at(i + 1, j), at(i + 1, j + 1), at(i, j + 1), tex(i, j), tex(i + 1, j),
                       tex(i + 1, j + 1), tex(i, j + 1));
    return torus;
}

// The outline must run counter-clockwise seen from +z, and each point must be visible from the
// first, because the caps are fans from point 0. Caps and sides use the same ring vertices, so no
// weld is needed.
MeshBuilder make_prism(const std::vector<ProfilePoint>& outline, double z0, double z1, int slices, const CapUv& cap_uv,
                       const SideUv& side_uv) {
    const int n = int(outline.size());
    if (n < 3 || !(z1 > z0) || slices < 1)
        throw GeneratorError("prism needs three outline points, z1 > z0 and a slice");
    // Running length up to each point, with an extra entry for the closing edge. A 2 by 1
    // rectangle gives 0, 2, 3, 5, 6, so its third edge spans 3/6 to 5/6 of the texture.
    std::vector<double> along(size_t(n) + 1, 0.0);
    for (int i = 0; i < n; ++i) {
        const ProfilePoint& a = outline[size_t(i)];
        const ProfilePoint& b = outline[size_t((i + 1) % n)];
        const double dx = b.r - a.r, dy = b.y - a.y;
        along[size_t(i) + 1] = along[size_t(i)] + std::sqrt(dx * dx + dy * dy);
    }
    const double perimeter = along[size_t(n)];

    // Rings of the outline from z0 (ring 0, the back cap) to z1 (the front cap).
    MeshBuilder prism;
    for (int k = 0; k <= slices; ++k) {
        // The last ring takes z1 itself, free of rounding.
        const double z = k == slices ? z1 : z0 + (z1 - z0) * k / slices;
        for (const ProfilePoint& p : outline) prism.vertex({p.r, p.y, z});
    }
    auto at = [&](int ring, int i) { return uint32_t(ring * n + (i % n)); };
    const uint32_t back = at(0, 0), front = at(slices, 0);

    auto cap = [&](bool is_front, int i) { return cap_uv(is_front, outline[size_t(i)].r, outline[size_t(i)].y); };
    for (int i = 1; i + 1 < n; ++i) {
        prism.triangle(front, front + i, front + i + 1, cap(true, 0), cap(true, i), cap(true, i + 1));
        // Reversed order compared with the front, so that this cap faces -z.
        prism.triangle(back, back + i + 1, back + i, cap(false, 0), cap(false, i + 1), cap(false, i));
    }
    for (int k = 0; k < slices; ++k) {
        const double c0 = double(k) / slices, c1 = double(k + 1) / slices;
        for (int i = 0; i < n; ++i) {
            const double a0 = along[size_t(i)] / perimeter, a1 = along[size_t(i) + 1] / perimeter;
            prism.quad(at(k, i), at(k, i + 1), at(k + 1, i + 1), at(k + 1, i), side_uv(a0, c0, i), side_uv(a1, c0, i),
                       side_uv(a1, c1, i), side_uv(a0, c1, i));
        }
    }
    return prism;
}

// Insets by half a pixel so that u and v of 0 and 1 hit the centres of the border pixels, and
// filtering does not draw in the neighbouring rectangle. For x 128 to 192 in a 512 atlas, u runs
// from 128.5 / 512 to 191.5 / 512. Larger v means further down the image.
Uv AtlasRect::at(double u, double v, double atlas_w, double atlas_h) const {
    const double ax0 = x0 + 0.5, ax1 = x1 - 0.5, ay0 = y0 + 0.5, ay1 = y1 - 0.5;
    return Uv{(ax0 + (ax1 - ax0) * u) / atlas_w, (ay0 + (ay1 - ay0) * v) / atlas_h};
}

} // namespace datagen
