// The mesh builder's vertex welding, smoothing groups, flips and closedness check.

#include "data/MeshBuilder.h"

#include <cmath>
#include <map>
#include <tuple>
#include <utility>

#include "data/GeneratorError.h"

namespace datagen {

namespace {

// Collects positions and indexed triangles, places finished parts into a larger mesh and checks
// the result for gaps. Connectivity is judged by vertex index alone, so faces built separately
// must go through weld() before is_closed() can see their common edges. Positions count as equal
// when they round to the same multiple of this step on all three axes.
constexpr double WeldStep = 1e-5; // model units

long long quantise(double v) { return (long long)std::llround(v / WeldStep); }

} // namespace

Vec3 normalise(Vec3 v) {
    double length = std::sqrt(dot(v, v));
    return length > 0 ? v * (1.0 / length) : v;
}

uint32_t MeshBuilder::vertex(Vec3 position) {
    positions_.push_back(position);
    return uint32_t(positions_.size() - 1);
}

void MeshBuilder::triangle(uint32_t a, uint32_t b, uint32_t c, Uv ua, Uv ub, Uv uc) {
    // Checked here once, because weld() later uses these indices to look up its table without a
    // test.
    if (a >= positions_.size() || b >= positions_.size() || c >= positions_.size())
        throw GeneratorError("mesh triangle refers to a missing vertex");
    triangles_.push_back(MeshTriangle{{a, b, c}, {ua, ub, uc}});
}

void MeshBuilder::quad(uint32_t a, uint32_t b, uint32_t c, uint32_t d, Uv ua, Uv ub, Uv uc, Uv ud) {
    // Both halves run along a-c, in opposite directions, as is_closed() demands of an inner edge.
    triangle(a, b, c, ua, ub, uc);
    triangle(a, c, d, ua, uc, ud);
}

void MeshBuilder::append(const MeshBuilder& part) { append(part, Frame{}); }

void MeshBuilder::append(const MeshBuilder& part, const Frame& frame) {
    // Taken before any position is added: with 90 vertices present, the part's vertex 0 becomes
    // 90. The part must be another mesh, since its vectors are read while these grow.
    const uint32_t base = uint32_t(positions_.size());
    for (const Vec3& p : part.positions_) positions_.push_back(frame.apply(p));
    for (MeshTriangle t : part.triangles_) {
        for (uint32_t& v : t.v) v += base;
        triangles_.push_back(t);
    }
}

// The first vertex at a place survives and later ones are redirected to it. Texture coordinates
// stay on the corners, so seams survive. Triangles are never removed, even if their corners merge.
void MeshBuilder::weld() {
    std::map<std::tuple<long long, long long, long long>, uint32_t> first;
    std::vector<uint32_t> remap(positions_.size());
    std::vector<Vec3> kept;
    for (size_t i = 0; i < positions_.size(); ++i) {
        const Vec3& p = positions_[i];
        auto key = std::make_tuple(quantise(p.x), quantise(p.y), quantise(p.z));
        auto found = first.find(key);
        if (found != first.end()) {
            remap[i] = found->second;
            continue;
        }
        remap[i] = uint32_t(kept.size());
        first.emplace(key, remap[i]);
        kept.push_back(p);
    }
    positions_ = std::move(kept);
    for (MeshTriangle& t : triangles_)
        for (uint32_t& v : t.v) v = remap[v];
}

void MeshBuilder::smooth(uint8_t group) {
    for (MeshTriangle& t : triangles_) t.smoothing = group;
}

void MeshBuilder::flip() {
    for (MeshTriangle& t : triangles_) {
        // Exchanging two corners reverses the winding; the coordinates must move with them or the
        // texture would shift.
        std::swap(t.v[1], t.v[2]);
        std::swap(t.uv[1], t.uv[2]);
    }
}

bool MeshBuilder::is_closed() const {
    // Counts each edge by direction. A count of 2 means two neighbours wound in opposite senses or
    // more than two triangles on an edge. A mesh without triangles passes.
    std::map<std::pair<uint32_t, uint32_t>, int> directed;
    for (const MeshTriangle& t : triangles_)
        for (int k = 0; k < 3; ++k) ++directed[{t.v[k], t.v[(k + 1) % 3]}];
    for (const auto& [edge, count] : directed) {
        if (count != 1) return false;
        auto back = directed.find({edge.second, edge.first});
        if (back == directed.end() || back->second != 1) return false;
    }
    return true;
}

} // namespace datagen
