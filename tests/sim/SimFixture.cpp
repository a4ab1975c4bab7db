// The simulation tests' fixture: a fresh world, the room or the whole scene, stepping, and dummy sound.

#include "tests/sim/SimFixture.h"

#include <cmath>
#include <cstdio>
#include <cstring>

#include "assets/SceneShapes.h"
#include "sim/CasioKeyboard.h"
#include "sim/Present.h"
#include "sim/OdeHandlers.h"
#include "sound/SoundSystem.h"

// The order matters: the handlers go in before any ODE work, and the library is open before the
// world is initialised with it.
void SimFixture::SetUp() {
    install_ode_handlers();
    library.open(FRIMBLE_BUILD_DIR "/data.zip");
    fresh_world();
}

// Also called in mid-test to start over. The old world is gone before the new one is initialised,
// so what the old objects shared can be released first.
void SimFixture::fresh_world() {
    world.reset(new DynamicsWorld);
    world->init(&device, &library, 64);
}

// The reverse of the set-up: the world goes while the library it was given is still open.
void SimFixture::TearDown() {
    world.reset();
    library.close();
}

// The cast keeps the room; the world only gets a pointer, so the cast's room must stay in place
// while the world uses it.
void SimFixture::room_only() {
    cast.room.reset(new FrimbleRoom(float(scene_shapes::RoomExtentX), float(scene_shapes::RoomExtentY),
                                    float(scene_shapes::RoomExtentZ)));
    world->set_environment(cast.room.get());
}

void SimFixture::the_whole_scene() {
    start_dummy_sound();
    cast = populate_scene(*world);
}

// Each step advances by the same StepTime, so results don't depend on how fast the machine runs.
void SimFixture::steps(int count) {
    for (int i = 0; i < count; i++) world->step(StepTime);
}

// Sound is started once per process, and later tests share it. The flag is set after the call, so
// a start that throws is tried again.
void start_dummy_sound() {
    static bool started = false;
    if (started) return;
    SoundSystem::instance()->init_sdl("dummy");
    started = true;
}

::testing::AssertionResult inside_room(dBodyID body, float margin) {
    const dReal* p = dBodyGetPosition(body);
    const dReal limits[3][2] = {
        {-scene_shapes::RoomHalfX - margin, scene_shapes::RoomHalfX + margin},
        {-margin, scene_shapes::RoomCeiling + margin},
        {-scene_shapes::RoomHalfZ - margin, scene_shapes::RoomHalfZ + margin},
    };
    // The finite test is needed because NaN compares false with both limits and would pass as
    // inside.
    for (int i = 0; i < 3; i++) {
        if (!std::isfinite(p[i]) || p[i] < limits[i][0] || p[i] > limits[i][1])
            return ::testing::AssertionFailure() << "body at (" << p[0] << ", " << p[1] << ", " << p[2] << ")";
    }
    // A rotation can break down while the position is still finite, so its 12 values, three rows
    // of four, are checked too.
    const dReal* r = dBodyGetRotation(body);
    for (int i = 0; i < 12; i++)
        if (!std::isfinite(r[i])) return ::testing::AssertionFailure() << "rotation is not finite";
    return ::testing::AssertionSuccess();
}

// Element 5 is row 1, column 1: the world y part of the body's own y axis. It is 1 upright, 0 on
// its side and -1 upside down.
float up_y(dBodyID body) { return static_cast<float>(dBodyGetRotation(body)[5]); }

// Linear speed only; a body spinning in place counts as still.
float speed(dBodyID body) {
    const dReal* v = dBodyGetLinearVel(body);
    return static_cast<float>(std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]));
}

std::vector<dBodyID> all_bodies(DynamicsWorld& world) {
    std::vector<dBodyID> bodies;
    for (int i = 0; i < world.count(); i++) {
        if (Present* p = dynamic_cast<Present*>(world.object(i))) bodies.push_back(p->body());
        if (CasioKeyboard* k = dynamic_cast<CasioKeyboard*>(world.object(i))) bodies.push_back(k->body());
    }
    // The player is kept apart from the listed objects, so the car's chassis and wheels are added
    // separately.
    if (Car* car = dynamic_cast<Car*>(world.player())) {
        bodies.push_back(car->chassis_body());
        for (int w = 0; w < Car::Wheels; w++) bodies.push_back(car->wheel_body(w));
    }
    return bodies;
}

namespace {

// Lines of the world's DIF export that start with the prefix.
int export_lines(dWorldID world, const char* prefix) {
    std::FILE* file = std::tmpfile();
    // -1 can't be mistaken for an empty world, since empty_world asks for exactly 0.
    if (!file) return -1;
    dWorldExportDIF(world, file, "ode");
    // Going from writing to reading on one stream needs a reposition, and the count must start at
    // the top.
    std::rewind(file);
    int count = 0;
    char line[512];
    while (std::fgets(line, sizeof line, file))
        if (std::strncmp(line, prefix, std::strlen(prefix)) == 0) count++;
    std::fclose(file);
    return count;
}

} // namespace

int ode_bodies(dWorldID world) { return export_lines(world, "odebody["); }
int ode_joints(dWorldID world) { return export_lines(world, "odejoint["); }

::testing::AssertionResult empty_world(const DynamicsWorld& world) {
    const int geoms = dSpaceGetNumGeoms(world.ode_space());
    const int bodies = ode_bodies(world.ode_world());
    const int joints = ode_joints(world.ode_world());
    if (world.count() == 0 && !world.environment() && !world.player() && geoms == 0 && bodies == 0 && joints == 0)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << world.count() << " listed, environment " << world.environment()
                                         << ", player " << world.player() << ", " << geoms << " geoms, " << bodies
                                         << " bodies, " << joints << " joints";
}
