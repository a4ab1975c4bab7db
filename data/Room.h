#pragma once

// The living room's measures, wall features and atlas layout, and its mesh and texture builders.

#include "assets/SceneShapes.h"
#include "data/MeshBuilder.h"
#include "data/MeshShapes.h"
#include "data/RgbaImage.h"
#include "data/TileAtlas.h"

namespace datagen {

// The living room: the inside of the box x, z in [-79.5, 79.5], y in [0, 70],
// the six collision planes. Every wall is a grid of 16 columns and the rows
// below; each cell shows one tile of the atlas, and a few blocks of cells
// show a window, pictures, a wreath and a clock instead of wallpaper.
namespace room {

// The collision planes' room; the mesh's floor is square.
constexpr double HalfExtent = scene_shapes::RoomHalfX;
constexpr double Height = scene_shapes::RoomCeiling;
static_assert(scene_shapes::RoomHalfX == scene_shapes::RoomHalfZ, "the room mesh has a square floor");
constexpr int Columns = 16;
constexpr int RowCount = 9;
// Row boundaries up the wall: skirting, six rows of wallpaper, the garland
// frieze, the cornice.
constexpr double RowY[RowCount + 1] = {0, 4, 13, 22, 31, 40, 49, 58, 66, 70};
constexpr int SkirtingRow = 0;
constexpr int FriezeRow = 7;
constexpr int CorniceRow = 8;

constexpr int AtlasSize = 512;

// Repeating tiles sit inside gutters (see TileAtlas.h).
constexpr TileArea FloorArea{{0, 0, 256, 256}, 8, 8, true};
constexpr TileArea WallpaperArea{{256, 0, 384, 128}, 8, 8, true};
constexpr TileArea CeilingArea{{384, 0, 512, 64}, 4, 4, true};
constexpr TileArea CorniceArea{{384, 64, 512, 96}, 4, 2, false};
constexpr TileArea SkirtingArea{{384, 96, 512, 128}, 4, 2, false};
constexpr TileArea FriezeArea{{256, 128, 384, 224}, 8, 4, false};

constexpr AtlasRect Floor = FloorArea.tile();
constexpr AtlasRect Wallpaper = WallpaperArea.tile();
constexpr AtlasRect Ceiling = CeilingArea.tile();
constexpr AtlasRect Cornice = CorniceArea.tile();
constexpr AtlasRect Skirting = SkirtingArea.tile();
constexpr AtlasRect Frieze = FriezeArea.tile();
constexpr AtlasRect Clock{384, 128, 512, 256};
constexpr AtlasRect Window{0, 256, 256, 432};
constexpr AtlasRect PictureHills{256, 256, 384, 384};
constexpr AtlasRect PictureCandle{384, 256, 512, 384};
constexpr AtlasRect PictureTree{256, 384, 384, 512};
constexpr AtlasRect Wreath{384, 384, 512, 512};
constexpr AtlasRect Banner{0, 432, 256, 490};

// Walls in the order z = -79.5, z = +79.5, x = -79.5, x = +79.5.
struct Feature {
    int wall, column, row, columns, rows;
    AtlasRect rect;
};

constexpr Feature Features[] = {
    {0, 6, 2, 4, 3, Window},        {0, 2, 3, 2, 2, PictureHills}, {0, 13, 5, 1, 1, Wreath}, {1, 3, 4, 1, 1, Clock},
    {1, 8, 2, 4, 3, Window},        {2, 9, 3, 2, 2, PictureTree},  {2, 4, 6, 4, 1, Banner},  {3, 2, 2, 4, 3, Window},
    {3, 8, 3, 2, 2, PictureCandle}, {3, 12, 5, 1, 1, Wreath},
};

} // namespace room

MeshBuilder build_room();
RgbaImage paint_room();

} // namespace datagen
