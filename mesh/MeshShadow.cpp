// Classifies the triangles against the light and draws the capped shadow volume.

#include <GL/gl.h>

#include "mesh/Mesh.h"

namespace {

// Triangles whose plane passes this close to the light count as facing away,
// so that edge-on faces never flicker between the caps.
constexpr float FacingEpsilon = 0.0001f;

} // namespace

namespace {

bool same_light(const float a[3], const float b[3]) { return a[0] == b[0] && a[1] == b[1] && a[2] == b[2]; }

// One corner of the volume, as glVertex4f would take it.
float* put(float* out, float x, float y, float z, float w) {
    out[0] = x;
    out[1] = y;
    out[2] = z;
    out[3] = w;
    return out + 4;
}

} // namespace

void Mesh::classify(const float light[3]) {
    // A caster that has not moved against the light keeps its facings.
    if (m_classified && same_light(light, m_classifiedLight)) return;
    const float lx = light[0], ly = light[1], lz = light[2];
    for (int i = 0; i < m_triangleCount; i++) {
        MeshTriangle& t = m_triangles[i];
        float s = t.normal[0] * lx + t.normal[1] * ly + t.normal[2] * lz + t.d;
        // Written so that a NaN distance also lands on facing away.
        t.facing = s >= FacingEpsilon ? FacingLight : FacingAway;
    }
    for (int i = 0; i < 3; i++) m_classifiedLight[i] = light[i];
    m_classified = true;
}

void Mesh::build_volume(const float light[3]) const {
    const float lx = light[0], ly = light[1], lz = light[2];
    float* out = m_volume;

    // Sides: one quad per silhouette edge, from the edge out to infinity, wound
    // so that it faces out of the volume.
    for (int i = 0; i < m_edgeCount; i++) {
        const MeshEdge& e = m_edges[i];
        int32_t f1 = e.first->facing;
        int32_t f2 = e.second->facing;
        bool silhouette = (f1 == FacingLight && f2 == FacingAway) || (f1 == FacingAway && f2 == FacingLight);
        if (!silhouette) continue;
        const MeshVertex& a = m_vertices[e.a];
        const MeshVertex& b = m_vertices[e.b];
        if (f1 == FacingLight) {
            out = put(out, b.x, b.y, b.z, 1.0f);
            out = put(out, a.x, a.y, a.z, 1.0f);
            out = put(out, a.x - lx, a.y - ly, a.z - lz, 0.0f);
            out = put(out, b.x - lx, b.y - ly, b.z - lz, 0.0f);
        } else {
            out = put(out, a.x, a.y, a.z, 1.0f);
            out = put(out, b.x, b.y, b.z, 1.0f);
            out = put(out, b.x - lx, b.y - ly, b.z - lz, 0.0f);
            out = put(out, a.x - lx, a.y - ly, a.z - lz, 0.0f);
        }
    }
    m_volumeSides = static_cast<int32_t>((out - m_volume) / 4);

    // Caps: the lit triangles where they are; at infinity, the others pushed
    // there, or, for a closed mesh, a fan over the silhouette's far edges,
    // which has the same border there and so the same count at every pixel
    // (all of it lies at depth 1 and fails the depth test alike) from far
    // fewer triangles.
    for (int i = 0; i < m_triangleCount; i++) {
        const MeshTriangle& t = m_triangles[i];
        const MeshVertex& p0 = m_vertices[t.vertex[0]];
        const MeshVertex& p1 = m_vertices[t.vertex[1]];
        const MeshVertex& p2 = m_vertices[t.vertex[2]];
        if (t.facing == FacingLight) {
            out = put(out, p0.x, p0.y, p0.z, 1.0f);
            out = put(out, p1.x, p1.y, p1.z, 1.0f);
            out = put(out, p2.x, p2.y, p2.z, 1.0f);
        } else if (!m_closed) {
            out = put(out, p0.x - lx, p0.y - ly, p0.z - lz, 0.0f);
            out = put(out, p1.x - lx, p1.y - ly, p1.z - lz, 0.0f);
            out = put(out, p2.x - lx, p2.y - ly, p2.z - lz, 0.0f);
        }
    }
    if (m_closed && m_volumeSides > 0) {
        // Each side quad's far edge, taken the other way round, closes a
        // triangle with the first far corner of all.
        const float* apex = m_volume + 4 * 2;
        const float ax = apex[0], ay = apex[1], az = apex[2];
        for (int q = 0; q < m_volumeSides; q += 4) {
            const float* third = m_volume + 4 * (q + 2);
            const float* fourth = m_volume + 4 * (q + 3);
            out = put(out, ax, ay, az, 0.0f);
            out = put(out, fourth[0], fourth[1], fourth[2], 0.0f);
            out = put(out, third[0], third[1], third[2], 0.0f);
        }
    }
    m_volumeCaps = static_cast<int32_t>((out - m_volume) / 4) - m_volumeSides;
    for (int i = 0; i < 3; i++) m_volumeLight[i] = light[i];
    m_volumeBuilt = true;
}

// The volume's corners are kept in the mesh's own array, rebuilt only when the
// light has moved against the mesh since, and drawn from it in two draws.
void Mesh::draw_shadow_volume(const float light[3]) const {
    if (!m_volume) return;
    if (!m_volumeBuilt || !same_light(light, m_volumeLight)) build_volume(light);
    glVertexPointer(4, GL_FLOAT, 0, m_volume);
    glEnableClientState(GL_VERTEX_ARRAY);
    glDrawArrays(GL_QUADS, 0, m_volumeSides);
    glDrawArrays(GL_TRIANGLES, m_volumeSides, m_volumeCaps);
    glDisableClientState(GL_VERTEX_ARRAY);
}
