// Loading a mesh from MS3D, its face planes, scaling and drawing.

#include "mesh/Mesh.h"

#include <GL/gl.h>

#include <cmath>
#include <cstring>

#include "mesh/Ms3d.h"

Mesh::~Mesh() { clear(); }

void Mesh::clear() {
    delete[] m_triangles;
    delete[] m_vertices;
    delete[] m_edges;
    delete[] m_drawArray;
    m_drawArray = nullptr;
    delete[] m_volume;
    m_volume = nullptr;
    m_classified = false;
    m_volumeBuilt = false;
    m_triangles = nullptr;
    m_vertices = nullptr;
    m_edges = nullptr;
    m_triangleCount = 0;
    m_vertexCount = 0;
    m_edgeCount = 0;
}

void Mesh::compute_plane(MeshTriangle& triangle) const {
    const MeshVertex& p0 = m_vertices[triangle.vertex[0]];
    const MeshVertex& p1 = m_vertices[triangle.vertex[1]];
    const MeshVertex& p2 = m_vertices[triangle.vertex[2]];
    float ux = p1.x - p0.x, uy = p1.y - p0.y, uz = p1.z - p0.z;
    float vx = p2.x - p0.x, vy = p2.y - p0.y, vz = p2.z - p0.z;
    float nx = uy * vz - uz * vy;
    float ny = uz * vx - ux * vz;
    float nz = ux * vy - uy * vx;
    // A degenerate triangle gets a NaN normal, which classify counts as facing away.
    float length = std::sqrt(nx * nx + ny * ny + nz * nz);
    triangle.normal[0] = nx / length;
    triangle.normal[1] = ny / length;
    triangle.normal[2] = nz / length;
    // Corners (0,0,2), (1,0,2), (0,1,2) give normal (0,0,1) and d = -2, so a light at z = 5 is 3
    // in front of the plane.
    triangle.d = -(triangle.normal[0] * p0.x + triangle.normal[1] * p0.y + triangle.normal[2] * p0.z);
    triangle.facing = FacingUnknown;
}

void Mesh::load(mirel::DataSource& source) {
    clear();
    Ms3dModel model;
    if (!load_ms3d(source, model)) {
        free_ms3d(model);
        return;
    }

    m_vertexCount = model.vertex_count;
    m_vertices = new MeshVertex[m_vertexCount > 0 ? m_vertexCount : 0];
    for (int i = 0; i < m_vertexCount; i++) {
        const Ms3dVertex& v = model.vertices[i];
        m_vertices[i] = MeshVertex{v.x, v.y, v.z, 1.0f};
    }

    m_triangleCount = model.triangle_count;
    m_triangles = new MeshTriangle[m_triangleCount > 0 ? m_triangleCount : 0];
    for (int i = 0; i < m_triangleCount; i++) {
        const Ms3dTriangle& in = model.triangles[i];
        MeshTriangle& out = m_triangles[i];
        for (int c = 0; c < 3; c++) {
            out.vertex[c] = in.vertex[c];
            out.s[c] = in.s[c];
            out.t[c] = in.t[c];
            for (int k = 0; k < 3; k++) out.corner_normals[c][k] = in.normal[c][k];
        }
        compute_plane(out);
    }

    m_edgeCount = 0;
    free_ms3d(model);
    build_edges();
    build_draw_array();
    // Per edge a side quad and a fan triangle at most, per triangle a cap.
    m_volume = new float[(7 * static_cast<size_t>(m_edgeCount) + 3 * static_cast<size_t>(m_triangleCount)) * 4];
}

void Mesh::build_draw_array() {
    delete[] m_drawArray;
    m_drawArray = new float[static_cast<size_t>(m_triangleCount > 0 ? m_triangleCount : 0) * 3 * DrawStride];
    float* out = m_drawArray;
    for (int i = 0; i < m_triangleCount; i++) {
        const MeshTriangle& t = m_triangles[i];
        for (int c = 0; c < 3; c++) {
            const MeshVertex& v = m_vertices[t.vertex[c]];
            const float corner[DrawStride] = {v.x,         v.y,         v.z,    1.0f,  t.normal[0],
                                              t.normal[1], t.normal[2], t.s[c], t.t[c]};
            for (float f : corner) *out++ = f;
        }
    }
}

// One array draw of every corner: the positions with w = 1, as four floats
// like glVertex4f would give them, so that the depths match the shadow
// volume's caps to the bit.
void Mesh::draw() const {
    if (m_triangleCount <= 0) return;
    const GLsizei stride = DrawStride * sizeof(float);
    glVertexPointer(4, GL_FLOAT, stride, m_drawArray);
    glNormalPointer(GL_FLOAT, stride, m_drawArray + 4);
    glTexCoordPointer(2, GL_FLOAT, stride, m_drawArray + 7);
    glEnableClientState(GL_VERTEX_ARRAY);
    glEnableClientState(GL_NORMAL_ARRAY);
    glEnableClientState(GL_TEXTURE_COORD_ARRAY);
    glDrawArrays(GL_TRIANGLES, 0, 3 * m_triangleCount);
    glDisableClientState(GL_VERTEX_ARRAY);
    glDisableClientState(GL_NORMAL_ARRAY);
    glDisableClientState(GL_TEXTURE_COORD_ARRAY);
    // The current normal and texture coordinate are left as the last corner
    // had them, as drawing corner by corner leaves them: what an object draws
    // after its mesh without its own (the ramps' outlines) is lit and
    // textured by them.
    const MeshTriangle& last = m_triangles[m_triangleCount - 1];
    glNormal3f(last.normal[0], last.normal[1], last.normal[2]);
    glTexCoord2f(last.s[2], last.t[2]);
}

void Mesh::scale(float sx, float sy, float sz) {
    for (int i = 0; i < m_vertexCount; i++) {
        m_vertices[i].x *= sx;
        m_vertices[i].y *= sy;
        m_vertices[i].z *= sz;
    }
    for (int i = 0; i < m_triangleCount; i++) compute_plane(m_triangles[i]);
    build_draw_array();
    m_classified = false;
    m_volumeBuilt = false;
}
