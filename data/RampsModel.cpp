// The ramp and shelf boards as boxes, their faces tiled in texture cells.

#include <cmath>

#include "data/DetMath.h"
#include "data/Ramps.h"

namespace datagen {

using namespace ramps;

namespace {

constexpr double kCellLength = 10.0; // model units per texture cell along a board
constexpr double kBroadFace = 5.0;   // faces narrower than this are edges

int cells(double length) {
    int n = int(std::floor(length / kCellLength + 0.5));
    return n < 1 ? 1 : n;
}

Vec3 face_normal(BoxFace face) {
    switch (face) {
    case kFacePosX: return {1, 0, 0};
    case kFaceNegX: return {-1, 0, 0};
    case kFacePosY: return {0, 1, 0};
    case kFaceNegY: return {0, -1, 0};
    case kFacePosZ: return {0, 0, 1};
    default: return {0, 0, -1};
    }
}

} // namespace

MeshBuilder build_ramps() {
    MeshBuilder mesh;
    for (const Board& b : kBoards) {
        const double c = det_cos(b.angle), s = det_sin(b.angle);
        Frame frame;
        frame.origin = b.centre;
        frame.x = {1, 0, 0};
        frame.y = {0, c, s};
        frame.z = {0, -s, c};

        auto uv = [&](const BoxCell& cell, double u, double v) {
            const double cell_w = cell.width / cell.nu, cell_h = cell.height / cell.nv;
            const Vec3 n = frame.apply(face_normal(cell.face)) - frame.origin;
            const bool broad = cell_w >= kBroadFace && cell_h >= kBroadFace;
            if (!broad) {
                // Edge strips run along the longer side of the cell.
                const AtlasRect& rect = b.ramp ? kRampEdge : kShelfEdge;
                if (cell_h > cell_w) return rect.at(v, u, kAtlasSize, kAtlasSize);
                return rect.at(u, 1 - v, kAtlasSize, kAtlasSize);
            }
            const AtlasRect& rect = n.y > 0 ? (b.ramp ? kRampTop : kShelfTop) : (b.ramp ? kRampUnder : kShelfUnder);
            return rect.at(u, 1 - v, kAtlasSize, kAtlasSize);
        };
        const Vec3 half{b.size.x * 0.5, b.size.y * 0.5, b.size.z * 0.5};
        MeshBuilder box = make_box(half, cells(b.size.x), cells(b.size.y), cells(b.size.z), uv);
        mesh.append(box, frame);
    }
    return mesh;
}

} // namespace datagen
