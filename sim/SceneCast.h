#pragma once

// The game's scene in its fixed order: the room, sixteen presents at places
// drawn with random_unit, the car, the ramps, the snowman and the keyboard.

#include <memory>

#include "sim/Car.h"
#include "sim/FrimbleRoom.h"

class DynamicsWorld;
class Present;

// The two objects the world keeps but does not own; the caller keeps them
// alive as long as the world and deletes them after it.
struct SceneCast {
    std::unique_ptr<FrimbleRoom> room;
    std::unique_ptr<Car> car;
};

constexpr int ScenePresents = 16;

// A present 40 units up at a random place in the middle of the room, turned
// at random: six random_unit draws, x, z, then the axis and the angle.
Present* random_present();

// Into an initialised, empty world; loading errors are the world's
// (mirel::BaseError). All or nothing: an error on the way leaves the world
// empty again before it goes on.
SceneCast populate_scene(DynamicsWorld& world);
