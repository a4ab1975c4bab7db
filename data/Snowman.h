#pragma once

// The snowman's measures and atlas layout, and its mesh and texture builders.

#include "assets/SceneShapes.h"
#include "data/MeshBuilder.h"
#include "data/MeshShapes.h"
#include "data/RgbaImage.h"

namespace datagen {

// The snowman, facing +z: two snow spheres that match the collision spheres,
// coal eyes, mouth and buttons, a carrot nose and a knitted scarf, all kept
// inside the bounding box of the two spheres, and a top hat above them.
namespace snowman {

constexpr double BodyRadius = scene_shapes::SnowmanBodyRadius, BodyY = scene_shapes::SnowmanBodyY;
constexpr double HeadRadius = scene_shapes::SnowmanHeadRadius, HeadY = scene_shapes::SnowmanHeadY;

constexpr int AtlasSize = 512;
constexpr AtlasRect BodySnow{0, 0, 512, 256}; // around by top-to-bottom
constexpr AtlasRect HeadSnow{0, 256, 512, 384};
constexpr AtlasRect Coal{0, 384, 128, 512};
constexpr AtlasRect Carrot{128, 384, 256, 512}; // around by tip-to-base
constexpr AtlasRect Scarf{256, 384, 512, 512};  // round the neck by round the tube

} // namespace snowman

MeshBuilder build_snowman();
RgbaImage paint_snowman();

} // namespace datagen
