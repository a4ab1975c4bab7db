#pragma once

// The collision shapes of the scene, shared by the meshes that are built to
// match them (the data generator), the physics objects and their tests, so
// that a mesh and its shape cannot drift apart. World units; angles in radians.

namespace scene_shapes {

// The room's extents; the floor is y = 0, the ceiling half the y extent above
// it, the walls half the other extents from the centre.
constexpr double RoomExtentX = 159, RoomExtentY = 140, RoomExtentZ = 159;
constexpr double RoomHalfX = RoomExtentX / 2, RoomCeiling = RoomExtentY / 2, RoomHalfZ = RoomExtentZ / 2;

// A static box turned about +x, centred in world coordinates.
struct RampBox {
    double size[3];
    double centre[3];
    double angle;
    bool ramp; // a tilted driving board rather than a flat shelf
};

// 60 degrees with pi taken as 3.1415.
constexpr double RampTilt = 3.1415 / 3.0;

constexpr RampBox RampBoxes[4] = {
    {{10, 60, 2}, {-20, -0.75, 0}, -RampTilt, true},
    {{48, 2, 24}, {0, 14, -38}, 0.0, false},
    {{10, 28, 1.5}, {19, 20.6, -15}, RampTilt, true},
    {{50, 2, 23}, {0.5, 27, 8}, 0.0, false},
};

// The snowman's two static spheres, centred above its position.
constexpr double SnowmanBodyRadius = 15.8, SnowmanBodyY = 13.9;
constexpr double SnowmanHeadRadius = 9.3, SnowmanHeadY = 34.3;

// The keyboard's box, edge lengths.
constexpr double KeyboardSize[3] = {16, 1, 8};

// The car: chassis box edge lengths (length along x), wheel sphere radius.
constexpr double ChassisSize[3] = {3.0, 0.5, 1.125};
constexpr double WheelRadius = 0.3;

// A present's mesh is the cube [-1, 1]^3, scaled by the present's half sizes.
constexpr double PresentMeshHalf = 1.0;

} // namespace scene_shapes
