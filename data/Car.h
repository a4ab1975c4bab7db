#pragma once

// The toy car's measures, outlines and atlas layout, and its mesh and texture builders.

#include <vector>

#include "assets/SceneShapes.h"
#include "data/MeshBuilder.h"
#include "data/MeshShapes.h"
#include "data/RgbaImage.h"

namespace datagen {

// The toy car: a body over the 3.0 x 0.5 x 1.125 chassis box (length along x),
// a cabin on top, and one wheel mesh of radius 0.3 with its axle along y.
// The chassis and the wheel share one texture atlas.
//
// The car drives towards +x, where its steering wheels are. The chassis is
// modelled and painted nose towards -x (every x below and in the texture
// layout is in that frame: bonnet and headlights at -x, wing at +x), then
// turned half a turn about y as the last step of build_car_chassis.
namespace car {

constexpr double HalfLength = scene_shapes::ChassisSize[0] / 2; // to the bumpers
constexpr double BodyHalfLength = 1.44;
constexpr double HalfHeight = scene_shapes::ChassisSize[1] / 2;
constexpr double HalfWidth = scene_shapes::ChassisSize[2] / 2;
constexpr double CabinHalfWidth = 0.45;
constexpr double WheelRadius = scene_shapes::WheelRadius;
constexpr int WheelSegments = 20;

// Side outlines in the x-y plane, counter-clockwise seen from +z.
std::vector<ProfilePoint> body_outline();
std::vector<ProfilePoint> cabin_outline();
// Fraction of the outline's length at which each corner starts (plus 1 at the end).
std::vector<double> outline_marks(const std::vector<ProfilePoint>& outline);
// The wheel's lathe profile, from the outer hub cap (+y) to the inner one.
std::vector<ProfilePoint> wheel_profile();

constexpr int AtlasSize = 512;
// The body's two sides have a picture each, so that the race number reads
// the right way round on both: the -z side's is the +z side's mirrored, its
// x running from right to left, with the number painted unmirrored.
constexpr AtlasRect BodySide{0, 0, 512, 96};       // +z side: x -1.5..1.5 by y 0.27..-0.27
constexpr AtlasRect BodySideBack{0, 96, 512, 192}; // -z side: x 1.5..-1.5 by y 0.27..-0.27
constexpr AtlasRect BodyStrip{0, 192, 512, 256};   // along the outline by z
constexpr AtlasRect CabinSide{0, 256, 256, 320};   // x -0.5..1.0 by y 0.65..0.2, both sides
constexpr AtlasRect CabinStrip{256, 256, 512, 320};
constexpr AtlasRect Wheel{0, 320, 512, 448};      // around by along the profile
constexpr AtlasRect ChromeTrim{0, 448, 256, 512}; // bumpers
constexpr AtlasRect Wing{256, 448, 512, 512};     // the rear wing and its struts

constexpr double SideTop = 0.27, SideBottom = -0.27;
constexpr double CabinLeft = -0.5, CabinRight = 1.0, CabinTop = 0.65, CabinBottom = 0.2;

} // namespace car

MeshBuilder build_car_chassis();
MeshBuilder build_car_wheel();
RgbaImage paint_car();

} // namespace datagen
