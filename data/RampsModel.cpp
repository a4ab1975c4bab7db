// The ramp and shelf boards as boxes, their faces tiled in texture cells.

#include <cmath>

#include "data/DetMath.h"
#include "data/Ramps.h"

namespace datagen {

using namespace ramps;

namespace {

constexpr double CellLength = 10.0; // model units per texture cell along a board
constexpr double BroadFace = 5.0;   // faces narrower than this are edges

int cells(double length) {
    int n = int(std::floor(length / CellLength + 0.5));
    return n < 1 ? 1 : n;
}

Vec3 face_normal(BoxFace face) {
    switch (face) {
    case FacePosX: return {1, 0, 0};
    case FaceNegX: return {-1, 0, 0};
    case FacePosY: return {0, 1, 0};
    case FaceNegY: return {0, -1, 0};
    case FacePosZ: return {0, 0, 1};
    default: return {0, 0, -1};
    }
}

} // namespace

MeshBuilder build_ramps() {
    MeshBuilder mesh;
    for (const Board& b : Boards) {
        const double c = det_cos(b.angle), s = det_sin(b.angle);
        Frame frame;
        frame.origin = b.centre;
        frame.x = {1, 0, 0};
        frame.y = {0, c, s};
        frame.z = {0, -s, c};

        auto uv = [&](const BoxCell& cell, double u, double v) {
            const double cell_w = cell.width / cell.nu, cell_h = cell.height / cell.nv;
            const Vec3 n = frame.apply(face_normal(cell.face)) - frame.origin;
            const bool broad = cell_w >= BroadFace && cell_h >= BroadFace;
            if (!broad) {
                // Edge strips run along the longer side of the cell.
                const AtlasRect& rect = b.ramp ? RampEdge : ShelfEdge;
                if (cell_h > cell_w) return rect.at(v, u, AtlasSize, AtlasSize);
                return rect.at(u, 1 - v, AtlasSize, AtlasSize);
            }
            const AtlasRect& rect = n.y > 0 ? (b.ramp ? RampTop : ShelfTop) : (b.ramp ? RampUnder : ShelfUnder);
            return rect.at(u, 1 - v, AtlasSize, AtlasSize);
        };
        const Vec3 half{b.size.x * 0.5, b.size.y * 0.5, b.size.z * 0.5};
        MeshBuilder box = make_box(half, cells(b.size.x), cells(b.size.y), cells(b.size.z), uv);
        mesh.append(box, frame);
    }
    return mesh;
}

} // namespace datagen
