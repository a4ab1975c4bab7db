// Classifies the triangles against the light and draws the capped shadow volume.

#include <GL/gl.h>

#include "mesh/Mesh.h"

namespace {

// Triangles whose plane passes this close to the light count as facing away,
// so that edge-on faces never flicker between the caps.
constexpr float FacingEpsilon = 0.0001f;

} // namespace

void Mesh::classify(const float light[3]) {
    const float lx = light[0], ly = light[1], lz = light[2];
    for (int i = 0; i < m_triangleCount; i++) {
        MeshTriangle& t = m_triangles[i];
        float s = t.normal[0] * lx + t.normal[1] * ly + t.normal[2] * lz + t.d;
        // Written so that a NaN distance also lands on facing away.
        t.facing = s >= FacingEpsilon ? FacingLight : FacingAway;
    }
}

void Mesh::draw_shadow_volume(const float light[3]) const {
    const float lx = light[0], ly = light[1], lz = light[2];

    // Sides: one quad per silhouette edge, from the edge out to infinity, wound
    // so that it faces out of the volume.
    glBegin(GL_QUADS);
    for (int i = 0; i < m_edgeCount; i++) {
        const MeshEdge& e = m_edges[i];
        int32_t f1 = e.first->facing;
        int32_t f2 = e.second->facing;
        bool silhouette = (f1 == FacingLight && f2 == FacingAway) || (f1 == FacingAway && f2 == FacingLight);
        if (!silhouette) continue;
        const MeshVertex& a = m_vertices[e.a];
        const MeshVertex& b = m_vertices[e.b];
        if (f1 == FacingLight) {
            glVertex4f(b.x, b.y, b.z, 1.0f);
            glVertex4f(a.x, a.y, a.z, 1.0f);
            glVertex4f(a.x - lx, a.y - ly, a.z - lz, 0.0f);
            glVertex4f(b.x - lx, b.y - ly, b.z - lz, 0.0f);
        } else {
            glVertex4f(a.x, a.y, a.z, 1.0f);
            glVertex4f(b.x, b.y, b.z, 1.0f);
            glVertex4f(b.x - lx, b.y - ly, b.z - lz, 0.0f);
            glVertex4f(a.x - lx, a.y - ly, a.z - lz, 0.0f);
        }
    }
    glEnd();

    // Caps: the lit triangles where they are, the others pushed to infinity.
    glBegin(GL_TRIANGLES);
    for (int i = 0; i < m_triangleCount; i++) {
        const MeshTriangle& t = m_triangles[i];
        const MeshVertex& p0 = m_vertices[t.vertex[0]];
        const MeshVertex& p1 = m_vertices[t.vertex[1]];
        const MeshVertex& p2 = m_vertices[t.vertex[2]];
        if (t.facing == FacingLight) {
            glVertex4f(p0.x, p0.y, p0.z, 1.0f);
            glVertex4f(p1.x, p1.y, p1.z, 1.0f);
            glVertex4f(p2.x, p2.y, p2.z, 1.0f);
        } else {
            glVertex4f(p0.x - lx, p0.y - ly, p0.z - lz, 0.0f);
            glVertex4f(p1.x - lx, p1.y - ly, p1.z - lz, 0.0f);
            glVertex4f(p2.x - lx, p2.y - ly, p2.z - lz, 0.0f);
        }
    }
    glEnd();
}
