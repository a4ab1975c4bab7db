// Builds the mesh's edge table: each edge paired with the two triangles that share it.

#include <algorithm>
#include <cstdint>
#include <memory>

#include "mesh/Mesh.h"
#include "mirel/core/Error.h"

// The edge table pairs each edge with the first two triangles that add it, in
// the order triangles and their edges (0-1, 1-2, 2-0) are visited; a third
// triangle on the same edge starts a new record that pairs with a fourth, and
// a record left alone is completed with the first triangle of the mesh that
// has the edge. Scanning the records for every edge would be quadratic, so
// the edges are sorted instead: within one unordered vertex pair, in visiting
// order, the even occurrences create records and each odd one closes the
// record made just before it. At most one record per pair is open at a time,
// which is why this gives the same table as the scan.

namespace {

constexpr int32_t Closer = -2;   // occurrence that completes an earlier record
constexpr int32_t Unpaired = -1; // record that no later occurrence completes
constexpr int SeqBits = 32;

bool has_corners(const MeshTriangle& t, unsigned a, unsigned b) {
    for (int i = 0; i < 3; i++) {
        for (int j = 0; j < 3; j++) {
            if (i != j && t.vertex[i] == a && t.vertex[j] == b) return true;
        }
    }
    return false;
}

// Whether a and b follow each other in this order round the triangle.
bool runs_along(const MeshTriangle& t, unsigned a, unsigned b) {
    for (int c = 0; c < 3; c++)
        if (t.vertex[c] == a && t.vertex[(c + 1) % 3] == b) return true;
    return false;
}

} // namespace

void Mesh::build_edges() {
    m_closed = false;
    delete[] m_edges;
    const int slots = 3 * m_triangleCount;
    m_edges = new MeshEdge[slots > 0 ? slots : 0];
    for (int i = 0; i < slots; i++) {
        m_edges[i].first = nullptr;
        m_edges[i].second = nullptr;
    }
    m_edgeCount = 0;
    if (slots == 0) return;

    // key: unordered vertex pair above, visiting order below.
    std::unique_ptr<uint64_t[]> keys(new uint64_t[slots]);
    for (int seq = 0; seq < slots; seq++) {
        const MeshTriangle& t = m_triangles[seq / 3];
        unsigned a = t.vertex[seq % 3];
        unsigned b = t.vertex[(seq % 3 + 1) % 3];
        uint64_t pair = a < b ? (a << 16 | b) : (b << 16 | a);
        keys[seq] = pair << SeqBits | static_cast<uint64_t>(seq);
    }
    std::sort(keys.get(), keys.get() + slots);

    // partner[seq]: the triangle that completes the record made at seq, or a role.
    // groupFirst[seq]: the first triangle that has the pair of seq.
    std::unique_ptr<int32_t[]> partner(new int32_t[slots]);
    std::unique_ptr<int32_t[]> groupFirst(new int32_t[slots]);
    int start = 0;
    while (start < slots) {
        uint64_t pair = keys[start] >> SeqBits;
        int end = start;
        while (end < slots && keys[end] >> SeqBits == pair) end++;
        int32_t first = static_cast<int32_t>(keys[start] & 0xffffffffu) / 3;
        for (int k = start; k < end; k += 2) {
            int32_t creator = static_cast<int32_t>(keys[k] & 0xffffffffu);
            groupFirst[creator] = first;
            if (k + 1 < end) {
                int32_t closer = static_cast<int32_t>(keys[k + 1] & 0xffffffffu);
                partner[creator] = closer / 3;
                partner[closer] = Closer;
            } else {
                partner[creator] = Unpaired;
            }
        }
        start = end;
    }

    for (int seq = 0; seq < slots; seq++) {
        if (partner[seq] == Closer) continue;
        MeshTriangle& t = m_triangles[seq / 3];
        MeshEdge& e = m_edges[m_edgeCount++];
        e.a = t.vertex[seq % 3];
        e.b = t.vertex[(seq % 3 + 1) % 3];
        e.first = &t;
        if (partner[seq] >= 0) {
            e.second = &m_triangles[partner[seq]];
            continue;
        }
        // Completion: a lone record takes the first triangle of the mesh with its edge.
        MeshTriangle& candidate = m_triangles[groupFirst[seq]];
        if (!has_corners(candidate, e.a, e.b))
            throw mirel::BaseError("triangle not found, this should not happen. (heh)");
        e.second = &candidate;
    }

    for (int i = 0; i < m_edgeCount; i++) {
        if (!m_edges[i].second) throw mirel::BaseError("error in find second triangle.");
    }

    for (int i = 0; i < m_edgeCount; i++) {
        if (!m_edges[i].first || !m_edges[i].second) throw mirel::BaseError("Mesh is not manifold-2. Panic!");
    }

    // Closed and consistently wound: every edge between two triangles that
    // run along it in opposite directions.
    m_closed = true;
    for (int i = 0; i < m_edgeCount && m_closed; i++) {
        const MeshEdge& e = m_edges[i];
        m_closed = e.first != e.second && runs_along(*e.second, e.b, e.a);
    }
}
