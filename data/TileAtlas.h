#pragma once

// Atlas areas that hold a repeating tile inside a gutter of its own pattern.

#include "data/Canvas.h"
#include "data/MeshShapes.h"

namespace datagen {

// Repeating tiles sit inside a gutter that continues their pattern, so the
// smaller mipmap levels do not mix the neighbouring tiles into their edges.
// The area is what gets painted, the tile (inset) what the mesh maps.
struct TileArea {
    AtlasRect area;
    double gutter_x, gutter_y;
    bool wraps_y; // repeats vertically too (else the edge rows are stretched)
    constexpr AtlasRect tile() const { return area.inset(gutter_x, gutter_y); }
};

// Puts a tile painted at its own size into its atlas area: scaled into the
// inner rectangle, the gutter filled with the pattern's continuation.
void place_tile(Canvas& c, const Canvas& tile, const TileArea& t);

} // namespace datagen
