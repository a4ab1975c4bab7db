#pragma once

// The ramps' and shelves' boards and atlas layout, and their mesh and texture builders.

#include "assets/SceneShapes.h"
#include "data/MeshBuilder.h"
#include "data/MeshShapes.h"
#include "data/RgbaImage.h"
#include "data/TileAtlas.h"

namespace datagen {

// Two tilted ramps and two shelves, exactly the four static collision boxes,
// in world coordinates.
namespace ramps {

struct Board {
    Vec3 size;
    Vec3 centre;
    double angle; // about +x, radians
    bool ramp;    // a painted ramp board rather than a shelf
};

constexpr Board board(const scene_shapes::RampBox& b) {
    return {{b.size[0], b.size[1], b.size[2]}, {b.centre[0], b.centre[1], b.centre[2]}, b.angle, b.ramp};
}

constexpr Board kBoards[4] = {
    board(scene_shapes::RampBoxes[0]),
    board(scene_shapes::RampBoxes[1]),
    board(scene_shapes::RampBoxes[2]),
    board(scene_shapes::RampBoxes[3]),
};

constexpr int kAtlasSize = 512;
// Each cell of a board shows one tile; the tiles sit in gutters (TileAtlas.h).
constexpr TileArea kRampTopArea{{0, 0, 256, 256}, 8, 8, true};     // 10 x 10 of driving side
constexpr TileArea kShelfTopArea{{256, 0, 512, 256}, 8, 8, true};  // about 10 x 12 of shelf
constexpr TileArea kRampEdgeArea{{0, 256, 256, 320}, 8, 2, false}; // 10 x 2 of an edge
constexpr TileArea kShelfEdgeArea{{256, 256, 512, 320}, 8, 2, false};
constexpr TileArea kRampUnderArea{{0, 320, 256, 512}, 8, 8, true};
constexpr TileArea kShelfUnderArea{{256, 320, 512, 512}, 8, 8, true};

constexpr AtlasRect kRampTop = kRampTopArea.tile();
constexpr AtlasRect kShelfTop = kShelfTopArea.tile();
constexpr AtlasRect kRampEdge = kRampEdgeArea.tile();
constexpr AtlasRect kShelfEdge = kShelfEdgeArea.tile();
constexpr AtlasRect kRampUnder = kRampUnderArea.tile();
constexpr AtlasRect kShelfUnder = kShelfUnderArea.tile();

} // namespace ramps

MeshBuilder build_ramps();
RgbaImage paint_ramps();

} // namespace datagen
