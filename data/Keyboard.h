#pragma once

// The toy keyboard's measures and atlas layout, and its mesh and texture builders.

#include "assets/SceneShapes.h"
#include "data/MeshBuilder.h"
#include "data/MeshShapes.h"
#include "data/RgbaImage.h"

namespace datagen {

// The toy keyboard over its 16 x 1 x 8 collision box: a case, three octaves
// of keys along x at the front (+z), a speaker and buttons behind them.
namespace keyboard {

constexpr double HalfX = scene_shapes::KeyboardSize[0] / 2, HalfY = scene_shapes::KeyboardSize[1] / 2,
                 HalfZ = scene_shapes::KeyboardSize[2] / 2;
constexpr double CaseTop = 0.2;    // y of the case's top face
constexpr double WhiteTop = 0.38;  // y of the white keys' tops
constexpr double BlackTop = HalfY; // the black keys are the tallest part
constexpr int WhiteKeys = 21;
constexpr double KeyPitch = 0.62; // x distance between white keys
constexpr double KeyFront = 3.75, KeyBack = 0.55, BlackBack = 0.55, BlackFront = 2.45;

constexpr int AtlasSize = 512;
constexpr AtlasRect CaseTopRect{0, 0, 512, 256}; // the case's top, x -8..8 by z -4..4
constexpr AtlasRect CaseSide{0, 256, 512, 320};
constexpr AtlasRect CaseBottom{0, 320, 128, 384};
constexpr AtlasRect WhiteKey{128, 320, 192, 512};
constexpr AtlasRect BlackKey{192, 320, 256, 512};
constexpr AtlasRect Speaker{256, 320, 512, 384}; // around by along, concentric rings
constexpr AtlasRect ButtonRed{0, 384, 64, 448};
constexpr AtlasRect ButtonYellow{64, 384, 128, 448};
constexpr AtlasRect ButtonGreen{0, 448, 64, 512};
constexpr AtlasRect ButtonBlue{64, 448, 128, 512};

// Where the speaker sits on the case top.
constexpr double SpeakerX = -5.4, SpeakerZ = -2.05, SpeakerRadius = 1.45;

} // namespace keyboard

MeshBuilder build_keyboard();
RgbaImage paint_keyboard();

} // namespace datagen
