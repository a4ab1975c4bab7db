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
constexpr double kHalfExtent = scene_shapes::RoomHalfX;
constexpr double kHeight = scene_shapes::RoomCeiling;
static_assert(scene_shapes::RoomHalfX == scene_shapes::RoomHalfZ, "the room mesh has a square floor");
constexpr int kColumns = 16;
constexpr int kRowCount = 9;
// Row boundaries up the wall: skirting, six rows of wallpaper, the garland
// frieze, the cornice.
constexpr double kRowY[kRowCount + 1] = {0, 4, 13, 22, 31, 40, 49, 58, 66, 70};
constexpr int kSkirtingRow = 0;
constexpr int kFriezeRow = 7;
constexpr int kCorniceRow = 8;

constexpr int kAtlasSize = 512;

// Repeating tiles sit inside gutters (see TileAtlas.h).
constexpr TileArea kFloorArea{{0, 0, 256, 256}, 8, 8, true};
constexpr TileArea kWallpaperArea{{256, 0, 384, 128}, 8, 8, true};
constexpr TileArea kCeilingArea{{384, 0, 512, 64}, 4, 4, true};
constexpr TileArea kCorniceArea{{384, 64, 512, 96}, 4, 2, false};
constexpr TileArea kSkirtingArea{{384, 96, 512, 128}, 4, 2, false};
constexpr TileArea kFriezeArea{{256, 128, 384, 224}, 8, 4, false};

constexpr AtlasRect kFloor = kFloorArea.tile();
constexpr AtlasRect kWallpaper = kWallpaperArea.tile();
constexpr AtlasRect kCeiling = kCeilingArea.tile();
constexpr AtlasRect kCornice = kCorniceArea.tile();
constexpr AtlasRect kSkirting = kSkirtingArea.tile();
constexpr AtlasRect kFrieze = kFriezeArea.tile();
constexpr AtlasRect kClock{384, 128, 512, 256};
constexpr AtlasRect kWindow{0, 256, 256, 432};
constexpr AtlasRect kPictureHills{256, 256, 384, 384};
constexpr AtlasRect kPictureCandle{384, 256, 512, 384};
constexpr AtlasRect kPictureTree{256, 384, 384, 512};
constexpr AtlasRect kWreath{384, 384, 512, 512};
constexpr AtlasRect kBanner{0, 432, 256, 490};

// Walls in the order z = -79.5, z = +79.5, x = -79.5, x = +79.5.
struct Feature {
    int wall, column, row, columns, rows;
    AtlasRect rect;
};

constexpr Feature kFeatures[] = {
    {0, 6, 2, 4, 3, kWindow},  {0, 2, 3, 2, 2, kPictureHills}, {0, 13, 5, 1, 1, kWreath},
    {1, 3, 4, 1, 1, kClock},   {1, 8, 2, 4, 3, kWindow},       {2, 9, 3, 2, 2, kPictureTree},
    {2, 4, 6, 4, 1, kBanner},  {3, 2, 2, 4, 3, kWindow},       {3, 8, 3, 2, 2, kPictureCandle},
    {3, 12, 5, 1, 1, kWreath},
};

} // namespace room

MeshBuilder build_room();
RgbaImage paint_room();

} // namespace datagen
