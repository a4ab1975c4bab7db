#pragma once

#include "data/MeshBuilder.h"
#include "data/MeshShapes.h"
#include "data/RgbaImage.h"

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

// 60 degrees with pi taken as 3.1415, as the collision boxes are turned.
constexpr double kTilt = 3.1415 / 3.0;

constexpr Board kBoards[4] = {
    {{10, 60, 2}, {-20, -0.75, 0}, -kTilt, true},
    {{48, 2, 24}, {0, 14, -38}, 0.0, false},
    {{10, 28, 1.5}, {19, 20.6, -15}, kTilt, true},
    {{50, 2, 23}, {0.5, 27, 8}, 0.0, false},
};

constexpr int kAtlasSize = 512;
constexpr AtlasRect kRampTop{0, 0, 256, 256};      // a 10 x 10 cell of the driving side
constexpr AtlasRect kShelfTop{256, 0, 512, 256};   // a 10 x 12 cell of a shelf board
constexpr AtlasRect kRampEdge{0, 256, 256, 320};   // a 10 x 2 cell of a board edge
constexpr AtlasRect kShelfEdge{256, 256, 512, 320};
constexpr AtlasRect kRampUnder{0, 320, 256, 512};
constexpr AtlasRect kShelfUnder{256, 320, 512, 512};

} // namespace ramps

MeshBuilder build_ramps();
RgbaImage paint_ramps();

} // namespace datagen
