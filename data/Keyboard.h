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

constexpr double kHalfX = scene_shapes::KeyboardSize[0] / 2, kHalfY = scene_shapes::KeyboardSize[1] / 2,
                 kHalfZ = scene_shapes::KeyboardSize[2] / 2;
constexpr double kCaseTop = 0.2;     // y of the case's top face
constexpr double kWhiteTop = 0.38;   // y of the white keys' tops
constexpr double kBlackTop = kHalfY; // the black keys are the tallest part
constexpr int kWhiteKeys = 21;
constexpr double kKeyPitch = 0.62; // x distance between white keys
constexpr double kKeyFront = 3.75, kKeyBack = 0.55, kBlackBack = 0.55, kBlackFront = 2.45;

constexpr int kAtlasSize = 512;
constexpr AtlasRect kCaseTopRect{0, 0, 512, 256}; // the case's top, x -8..8 by z -4..4
constexpr AtlasRect kCaseSide{0, 256, 512, 320};
constexpr AtlasRect kCaseBottom{0, 320, 128, 384};
constexpr AtlasRect kWhiteKey{128, 320, 192, 512};
constexpr AtlasRect kBlackKey{192, 320, 256, 512};
constexpr AtlasRect kSpeaker{256, 320, 512, 384}; // around by along, concentric rings
constexpr AtlasRect kButtonRed{0, 384, 64, 448};
constexpr AtlasRect kButtonYellow{64, 384, 128, 448};
constexpr AtlasRect kButtonGreen{0, 448, 64, 512};
constexpr AtlasRect kButtonBlue{64, 448, 128, 512};

// Where the speaker sits on the case top.
constexpr double kSpeakerX = -5.4, kSpeakerZ = -2.05, kSpeakerRadius = 1.45;

} // namespace keyboard

MeshBuilder build_keyboard();
RgbaImage paint_keyboard();

} // namespace datagen
