#pragma once

// The triangle mesh the scene draws and casts stencil shadows from, with its edge adjacency.

#include <cstdint>

namespace mirel {
class DataSource;
}

enum MeshFacing : int32_t {
    FacingUnknown = 0, // not classified since load or scale
    FacingLight = 1,
    FacingAway = 2,
};

struct MeshTriangle {
    uint16_t vertex[3];
    float normal[3];            // face normal, unit length
    float corner_normals[3][3]; // from the file; not used for drawing
    float d;                    // plane offset: -(normal . first corner)
    float s[3];
    float t[3];
    int32_t facing;
};

struct MeshVertex {
    float x, y, z, w; // w is always 1
};

// An edge and the two triangles that share it; on the boundary of an open
// surface both are the same triangle, so such an edge is never a silhouette.
struct MeshEdge {
    uint16_t a, b;
    MeshTriangle* first;
    MeshTriangle* second;
};

// A triangle model with face planes and edge adjacency, for drawing and for
// stencil shadow volumes cast by one point light.
class Mesh {
public:
    Mesh() = default;
    ~Mesh();
    Mesh(const Mesh&) = delete;
    Mesh& operator=(const Mesh&) = delete;

    // Builds the mesh from an MS3D file. A file that cannot be read leaves the
    // mesh empty (the error is printed); a broken edge table throws mirel::BaseError.
    void load(mirel::DataSource& source);
    // All triangles in one draw from vertex arrays (position, face normal,
    // texture coordinates per corner) built at load and scale; the three
    // client arrays are off again afterwards.
    void draw() const;
    // Scales the vertices and recomputes the planes; facings are reset.
    void scale(float sx, float sy, float sz);

    // Pairs every edge with its two triangles; throws mirel::BaseError when
    // the table is inconsistent. Called by load.
    void build_edges();
    // light: position in the mesh's own coordinates. Nothing to do when the
    // light is where it was at the last call.
    void classify(const float light[3]);
    // Needs classify with the same light first. Allocates nothing: the
    // corners go into an array made at load, kept while the light stays.
    void draw_shadow_volume(const float light[3]) const;

    // Every edge between two triangles that run along it in opposite directions.
    bool closed() const { return m_closed; }
    int triangle_count() const { return m_triangleCount; }
    int vertex_count() const { return m_vertexCount; }
    int edge_count() const { return m_edgeCount; }
    const MeshTriangle* triangles() const { return m_triangles; }
    const MeshVertex* vertices() const { return m_vertices; }
    const MeshEdge* edges() const { return m_edges; }

private:
    static constexpr int DrawStride = 9; // floats per corner: x, y, z, w, normal, s, t

    void clear();
    void build_draw_array();
    void build_volume(const float light[3]) const;
    void compute_plane(MeshTriangle& triangle) const;

    int32_t m_triangleCount = 0;
    int32_t m_vertexCount = 0;
    int32_t m_edgeCount = 0;
    MeshTriangle* m_triangles = nullptr;
    MeshVertex* m_vertices = nullptr;
    MeshEdge* m_edges = nullptr;
    float* m_drawArray = nullptr; // 3 x triangle count corners

    bool m_closed = false;
    bool m_classified = false; // the facings are for m_classifiedLight
    float m_classifiedLight[3] = {0, 0, 0};
    // The volume's corners (x, y, z, w): room for a quad and a triangle per
    // edge and a triangle per triangle; the sides first, then the caps.
    float* m_volume = nullptr;
    mutable int32_t m_volumeSides = 0; // corners
    mutable int32_t m_volumeCaps = 0;
    mutable bool m_volumeBuilt = false; // for m_volumeLight and the facings of then
    mutable float m_volumeLight[3] = {0, 0, 0};
};
