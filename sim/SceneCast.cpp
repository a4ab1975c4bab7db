// Adds the presents, the ramps, the snowman and the keyboard to the world and installs the car.

#include "sim/SceneCast.h"

#include "assets/SceneShapes.h"
#include "sim/CasioKeyboard.h"
#include "sim/DynamicsWorld.h"
#include "sim/Frosty.h"
#include "sim/Present.h"
#include "sim/Ramps.h"
#include "sim/RandomUnit.h"

namespace {

const float CarOrigin[3] = {48, 0, 48};
const float RampsPosition[3] = {0, 0, 0};
const float SnowmanPosition[3] = {48, 0, -48};
const float KeyboardPosition[3] = {-64, 16, 12};
const float KeyboardTurn[4] = {0, 1, 0, 2.0f}; // axis, radians

void place_scene(DynamicsWorld& world, SceneCast& cast) {
    cast.room.reset(new FrimbleRoom(float(scene_shapes::RoomExtentX), float(scene_shapes::RoomExtentY),
                                    float(scene_shapes::RoomExtentZ)));
    world.set_environment(cast.room.get());
    for (int i = 0; i < ScenePresents; i++) world.add(random_present());
    cast.car.reset(new Car(CarOrigin));
    world.set_player(cast.car.get());
    world.add(new Ramps(RampsPosition));
    world.add(new Frosty(SnowmanPosition));
    world.add(new CasioKeyboard(KeyboardPosition, KeyboardTurn));
}

} // namespace

Present* random_present() {
    float position[3];
    random_drop_position(position);
    float turn[4];
    for (float& t : turn) t = random_unit();
    return new Present(position, turn);
}

SceneCast populate_scene(DynamicsWorld& world) {
    SceneCast cast;
    // The world forgets the room and the car before the cast deletes them.
    try {
        place_scene(world, cast);
    } catch (...) {
        world.clear();
        throw;
    }
    return cast;
}
