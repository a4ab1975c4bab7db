#pragma once

// The present's cube mesh and its wrapping-paper texture.

#include "data/MeshBuilder.h"
#include "data/RgbaImage.h"

namespace datagen {

// The present: the cube [-1, 1]^3 (each present scales it by its half sizes),
// every face showing the whole wrapping-paper texture with its ribbon cross.
MeshBuilder build_present_box();
RgbaImage paint_present();

} // namespace datagen
