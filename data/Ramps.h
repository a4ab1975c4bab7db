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

constexpr Board Boards[4] = {
    board(scene_shapes::RampBoxes[0]),
    board(scene_shapes::RampBoxes[1]),
    board(scene_shapes::RampBoxes[2]),
    board(scene_shapes::RampBoxes[3]),
};

constexpr int AtlasSize = 512;
// Each cell of a board shows one tile; the tiles sit in gutters (TileAtlas.h).
constexpr TileArea RampTopArea{{0, 0, 256, 256}, 8, 8, true};     // 10 x 10 of driving side
constexpr TileArea ShelfTopArea{{256, 0, 512, 256}, 8, 8, true};  // about 10 x 12 of shelf
constexpr TileArea RampEdgeArea{{0, 256, 256, 320}, 8, 2, false}; // 10 x 2 of an edge
constexpr TileArea ShelfEdgeArea{{256, 256, 512, 320}, 8, 2, false};
constexpr TileArea RampUnderArea{{0, 320, 256, 512}, 8, 8, true};
constexpr TileArea ShelfUnderArea{{256, 320, 512, 512}, 8, 8, true};

constexpr AtlasRect RampTop = RampTopArea.tile();
constexpr AtlasRect ShelfTop = ShelfTopArea.tile();
constexpr AtlasRect RampEdge = RampEdgeArea.tile();
constexpr AtlasRect ShelfEdge = ShelfEdgeArea.tile();
constexpr AtlasRect RampUnder = RampUnderArea.tile();
constexpr AtlasRect ShelfUnder = ShelfUnderArea.tile();

} // namespace ramps

MeshBuilder build_ramps();
RgbaImage paint_ramps();

} // namespace datagen
