/*
 * Builds the expected edge table by exhaustive search, and copies the mesh's own table into the
 * same row form so that a test can compare the two with ==. Since rows hold triangle indices and
 * not pointers, the comparison covers the order of the rows, the direction of a and b and both
 * triangles.
 */
#pragma once

// The edge table built the straightforward way: every new edge scans all the
// records made so far. Slow, obviously right; the fast builder must agree.

#include <vector>

#include "mesh/Mesh.h"

struct EdgeRow {
    int a, b, first, second; // triangle indices, -1 for none
    bool operator==(const EdgeRow& o) const { return a == o.a && b == o.b && first == o.first && second == o.second; }
};

inline std::vector<EdgeRow> quadratic_edges(const Mesh& mesh) {
    std::vector<EdgeRow> rows;
    const MeshTriangle* tris = mesh.triangles();
    for (int t = 0; t < mesh.triangle_count(); t++) {
        for (int c = 0; c < 3; c++) {
            int a = tris[t].vertex[c], b = tris[t].vertex[(c + 1) % 3];
            bool paired = false;
            for (auto& r : rows) {
                // A full row is passed over, so a third triangle on the same edge opens a new row
                // instead of replacing the second.
                if (r.second >= 0) continue;
                if ((r.a == a && r.b == b) || (r.a == b && r.b == a)) {
                    r.second = t;
                    paired = true;
                    break;
                }
            }
            if (!paired) rows.push_back({a, b, t, -1});
        }
    }
    // Rows still half empty take the lowest-numbered triangle holding both corners, which may be
    // their own: a lone triangle 0, 1, 2 turns {0, 1, 0, -1} into {0, 1, 0, 0}.
    for (auto& r : rows) {
        if (r.second >= 0) continue;
        for (int t = 0; t < mesh.triangle_count() && r.second < 0; t++) {
            for (int i = 0; i < 3; i++) {
                for (int j = 0; j < 3; j++) {
                    if (i != j && tris[t].vertex[i] == r.a && tris[t].vertex[j] == r.b) r.second = t;
                }
            }
        }
    }
    return rows;
}

inline std::vector<EdgeRow> edge_rows(const Mesh& mesh) {
    std::vector<EdgeRow> rows;
    for (int i = 0; i < mesh.edge_count(); i++) {
        const MeshEdge& e = mesh.edges()[i];
        rows.push_back({e.a, e.b, e.first ? static_cast<int>(e.first - mesh.triangles()) : -1,
                        e.second ? static_cast<int>(e.second - mesh.triangles()) : -1});
    }
    return rows;
}
