#pragma once

// Counts how often each pixel's ray crosses a mesh's shadow volume, front
// faces up and back faces down, with no depth test: for a closed volume seen
// from outside it every count ends at 0. Needs a current OpenGL context with a
// stencil buffer.

#include <GL/gl.h>

#include <array>
#include <cstdio>
#include <string>
#include <cmath>
#include <vector>

#include "mesh/Mesh.h"

using Vec3 = std::array<double, 3>;

inline Vec3 sub(const Vec3& a, const Vec3& b) { return {a[0] - b[0], a[1] - b[1], a[2] - b[2]}; }
inline Vec3 cross(const Vec3& a, const Vec3& b) {
    return {a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]};
}
inline double dot(const Vec3& a, const Vec3& b) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }
inline Vec3 unit(const Vec3& a) {
    double l = std::sqrt(dot(a, a));
    return {a[0] / l, a[1] / l, a[2] / l};
}

struct Bounds {
    Vec3 centre;
    double radius;
};

inline Bounds bounds(const Mesh& mesh) {
    Vec3 lo{1e30, 1e30, 1e30}, hi{-1e30, -1e30, -1e30};
    for (int i = 0; i < mesh.vertex_count(); i++) {
        const MeshVertex& v = mesh.vertices()[i];
        const double p[3] = {v.x, v.y, v.z};
        for (int k = 0; k < 3; k++) {
            lo[k] = std::fmin(lo[k], p[k]);
            hi[k] = std::fmax(hi[k], p[k]);
        }
    }
    Vec3 c{(lo[0] + hi[0]) / 2, (lo[1] + hi[1]) / 2, (lo[2] + hi[2]) / 2};
    Vec3 half = sub(hi, c);
    return {c, std::sqrt(dot(half, half))};
}

// True when the segment from p to the light passes through a triangle of the
// mesh: p is then in the shadow, inside the volume.
inline bool shadowed(const Mesh& mesh, const Vec3& p, const Vec3& light) {
    Vec3 d = sub(light, p);
    for (int t = 0; t < mesh.triangle_count(); t++) {
        const MeshTriangle& tri = mesh.triangles()[t];
        Vec3 c[3];
        for (int k = 0; k < 3; k++) {
            const MeshVertex& v = mesh.vertices()[tri.vertex[k]];
            c[k] = {v.x, v.y, v.z};
        }
        Vec3 e1 = sub(c[1], c[0]), e2 = sub(c[2], c[0]);
        Vec3 h = cross(d, e2);
        double a = dot(e1, h);
        if (std::fabs(a) < 1e-12) continue;
        Vec3 s = sub(p, c[0]);
        double u = dot(s, h) / a;
        if (u < 0 || u > 1) continue;
        Vec3 q = cross(s, e1);
        double v = dot(d, q) / a;
        if (v < 0 || u + v > 1) continue;
        double t_hit = dot(e2, q) / a;
        if (t_hit > 0 && t_hit < 1) return true;
    }
    return false;
}

// True when p or a corner of the cube of half size margin around it is in the shadow.
inline bool near_shadow(const Mesh& mesh, const Vec3& p, const Vec3& light, double margin) {
    if (shadowed(mesh, p, light)) return true;
    for (int corner = 0; corner < 8; corner++) {
        Vec3 q{p[0] + (corner & 1 ? margin : -margin), p[1] + (corner & 2 ? margin : -margin),
               p[2] + (corner & 4 ? margin : -margin)};
        if (shadowed(mesh, q, light)) return true;
    }
    return false;
}

// Perspective of 60 degrees with the far plane at infinity, pulled in by a
// hair so that the points at infinity stay inside the clip volume.
inline void load_infinite_projection(double aspect, double near_plane) {
    const double f = 1.0 / std::tan(3.14159265358979323846 / 6);
    const double epsilon = 1e-5;
    GLdouble m[16] = {};
    m[0] = f / aspect;
    m[5] = f;
    m[10] = epsilon - 1;
    m[11] = -1;
    m[14] = (epsilon - 2) * near_plane;
    glMatrixMode(GL_PROJECTION);
    glLoadMatrixd(m);
}

inline void load_look_at(const Vec3& eye, const Vec3& target) {
    Vec3 f = unit(sub(target, eye));
    Vec3 up = std::fabs(f[1]) > 0.9 ? Vec3{1, 0, 0} : Vec3{0, 1, 0};
    Vec3 s = unit(cross(f, up));
    Vec3 u = cross(s, f);
    GLdouble m[16] = {s[0], u[0], -f[0], 0, s[1],         u[1],         -f[1],       0,
                      s[2], u[2], -f[2], 0, -dot(s, eye), -dot(u, eye), dot(f, eye), 1};
    glMatrixMode(GL_MODELVIEW);
    glLoadMatrixd(m);
}

struct StencilResult {
    int covered = 0;    // pixels hit by at least one front face
    int unbalanced = 0; // pixels whose count did not come back to 0
    int isolated = 0;   // of those, the ones with no unbalanced neighbour
};

// Draws the volume for light from eye into a width x height viewport.
inline StencilResult count_volume(const Mesh& mesh, const float light[3], const Vec3& eye, const Vec3& target,
                                  int width, int height, double near_plane) {
    glViewport(0, 0, width, height);
    load_infinite_projection(double(width) / height, near_plane);
    load_look_at(eye, target);
    glColorMask(GL_FALSE, GL_FALSE, GL_FALSE, GL_FALSE);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_LIGHTING);
    glDisable(GL_TEXTURE_2D);
    glEnable(GL_STENCIL_TEST);
    glStencilMask(0xff);
    glStencilFunc(GL_ALWAYS, 0, 0xff);
    glFrontFace(GL_CCW);
    glEnable(GL_CULL_FACE);
    std::vector<uint8_t> pixels(static_cast<size_t>(width * height));
    StencilResult r;

    // Front faces alone: how much of the view the volume covers.
    glClearStencil(0);
    glClear(GL_STENCIL_BUFFER_BIT);
    glCullFace(GL_BACK);
    glStencilOp(GL_KEEP, GL_KEEP, GL_INCR_WRAP);
    mesh.draw_shadow_volume(light);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, width, height, GL_STENCIL_INDEX, GL_UNSIGNED_BYTE, pixels.data());
    for (uint8_t p : pixels) r.covered += p != 0;

    // Then the back faces counting down.
    glCullFace(GL_FRONT);
    glStencilOp(GL_KEEP, GL_KEEP, GL_DECR_WRAP);
    mesh.draw_shadow_volume(light);
    glReadPixels(0, 0, width, height, GL_STENCIL_INDEX, GL_UNSIGNED_BYTE, pixels.data());
    for (int y = 0; y < height; y++) {
        for (int x = 0; x < width; x++) {
            if (!pixels[static_cast<size_t>(y * width + x)]) continue;
            r.unbalanced++;
            bool neighbour = false;
            for (int dy = -1; dy <= 1; dy++) {
                for (int dx = -1; dx <= 1; dx++) {
                    int nx = x + dx, ny = y + dy;
                    if ((dx || dy) && nx >= 0 && ny >= 0 && nx < width && ny < height &&
                        pixels[static_cast<size_t>(ny * width + nx)])
                        neighbour = true;
                }
            }
            r.isolated += !neighbour;
        }
    }

    glCullFace(GL_BACK);
    glDisable(GL_STENCIL_TEST);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    glEnable(GL_DEPTH_TEST);
    return r;
}

// A hole in a volume leaves a patch of pixels off balance. The rasteriser on
// its own leaves the odd single pixel where far-off points at infinity meet
// (seen with llvmpipe: one pixel of about ten thousand, gone when the eye
// moves by a thousandth); up to this many isolated pixels in a view are
// counted as that and not as a hole.
constexpr int RasterCrackPixels = 2;

// The volume seen from several viewpoints around the mesh for a light above
// and to one side; viewpoints in (or close to) the shadow are left out.
// Returns a description of every view whose counts do not balance (empty
// when closed), and how many views were used and how many of them showed
// nothing of the volume.
inline std::vector<std::string> unbalanced_views(const Mesh& mesh, int width, int height, int* views_used,
                                                 int* views_blank, int* cracks = nullptr) {
    Bounds b = bounds(mesh);
    double r = b.radius > 0 ? b.radius : 1;
    const Vec3 light_dirs[] = {{0.45, 0.85, 0.25}, {-0.6, 0.5, -0.6}};
    const Vec3 eye_dirs[] = {{1, 0.3, 0.2}, {-1, 0.4, 0.1},   {0.1, 0.2, 1},     {-0.3, 0.5, -1},
                             {0.2, 1, 0.3}, {0.6, -0.8, 0.2}, {-0.7, -0.3, 0.7}, {0.5, 0.6, -0.6}};
    std::vector<std::string> bad;
    *views_used = 0;
    *views_blank = 0;
    if (cracks) *cracks = 0;
    for (const Vec3& ld : light_dirs) {
        Vec3 l = unit(ld);
        Vec3 light{b.centre[0] + 2.5 * r * l[0], b.centre[1] + 2.5 * r * l[1], b.centre[2] + 2.5 * r * l[2]};
        const float lf[3] = {float(light[0]), float(light[1]), float(light[2])};
        const_cast<Mesh&>(mesh).classify(lf);
        for (const Vec3& ed : eye_dirs) {
            Vec3 e = unit(ed);
            Vec3 eye{b.centre[0] + 3 * r * e[0], b.centre[1] + 3 * r * e[1], b.centre[2] + 3 * r * e[2]};
            // The near plane must not cut the volume, so the eye keeps off its sides too.
            if (near_shadow(mesh, eye, light, 0.05 * r)) continue;
            ++*views_used;
            StencilResult s = count_volume(mesh, lf, eye, b.centre, width, height, r * 0.01);
            if (s.covered == 0) ++*views_blank;
            if (s.unbalanced && s.unbalanced == s.isolated && s.isolated <= RasterCrackPixels) {
                if (cracks) *cracks += s.isolated;
            } else if (s.unbalanced) {
                char text[200];
                std::snprintf(text, sizeof text, "light (%.1f %.1f %.1f) eye (%.1f %.1f %.1f): %d of %d pixels",
                              light[0], light[1], light[2], eye[0], eye[1], eye[2], s.unbalanced, s.covered);
                bad.push_back(text);
            }
        }
    }
    return bad;
}
