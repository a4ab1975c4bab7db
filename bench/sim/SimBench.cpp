// bench_sim: one step(0.025) of the whole scene (room, 16 presents, ramps,
// snowman, keyboard, car) on a device with no display, in three states:
// everything falling, everything resting, and the car driving into a row of
// presents. Run by hand: build/bench/sim/bench_sim.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <vector>

#include "assets/DataLibrary.h"
#include "sim/DynamicsWorld.h"
#include "sim/OdeHandlers.h"
#include "sim/Present.h"
#include "sim/SceneCast.h"
#include "sound/SoundSystem.h"
#include "tests/sim/HeadlessDevice.h"

namespace {

constexpr float StepTime = 0.025f;
constexpr int StepsPerSecond = 40;
constexpr int FallingSteps = 80; // presents dropped from y = 40 are all still in the air
constexpr int SettleSteps = 15 * StepsPerSecond;
constexpr int DriveSteps = 400; // the car reaches the row and pushes through it
constexpr int StepsPerFrame = 3;
constexpr float ThrottleStep = 0.125f;

// The slowest single step seen, for the counters: a frame takes three steps.
class WorstStep {
public:
    void step(DynamicsWorld& world) {
        const auto start = std::chrono::steady_clock::now();
        world.step(StepTime);
        const double took = std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start).count();
        m_worst = std::max(m_worst, took);
    }
    void report(benchmark::State& state) const { state.counters["worst_us"] = m_worst; }

private:
    double m_worst = 0;
};

class Scene {
public:
    Scene() {
        install_ode_handlers();
        static bool sound_started = false;
        if (!sound_started) SoundSystem::instance()->init_sdl("dummy");
        sound_started = true;
        m_library.open(FRIMBLE_BUILD_DIR "/data.zip");
        m_world.reset(new DynamicsWorld);
        m_world->init(&m_device, &m_library, 64);
        m_cast = populate_scene(*m_world);
        m_library.close();
    }
    ~Scene() { m_world.reset(); }

    void steps(int count) {
        for (int i = 0; i < count; i++) m_world->step(StepTime);
    }

    std::vector<Present*> presents() const {
        std::vector<Present*> list;
        for (int i = 0; i < m_world->count(); i++)
            if (Present* p = dynamic_cast<Present*>(m_world->object(i))) list.push_back(p);
        return list;
    }

    // The car standing still on the floor with its chassis at (x, z), nose to +x,
    // and the presents in a row ahead of it along its path.
    void line_up(float x, float z) {
        Car& car = *m_cast.car;
        const dReal* c = dBodyGetPosition(car.chassis_body());
        const dReal dx = x - c[0], dy = 0.6 - c[1], dz = z - c[2];
        dMatrix3 level;
        dRSetIdentity(level);
        dBodySetRotation(car.chassis_body(), level);
        for (int part = 0; part < Car::Parts; part++) {
            dBodyID body = part == 0 ? car.chassis_body() : car.wheel_body(part - 1);
            const dReal* p = dBodyGetPosition(body);
            dBodySetPosition(body, p[0] + dx, p[1] + dy, p[2] + dz);
            dBodySetLinearVel(body, 0, 0, 0);
            dBodySetAngularVel(body, 0, 0, 0);
        }
        std::vector<Present*> list = presents();
        for (size_t i = 0; i < list.size(); i++) {
            dBodyID body = list[i]->body();
            dBodySetPosition(body, x + 6 + 2.6 * double(i % 8), list[i]->half_size()[1] + 0.01,
                             z + (i < 8 ? -0.8 : 0.8) * 1.3);
            dBodySetRotation(body, level);
            dBodySetLinearVel(body, 0, 0, 0);
            dBodySetAngularVel(body, 0, 0, 0);
        }
        *car.throttle_value() = 0;
        *car.steering_value() = 0;
    }

    DynamicsWorld& world() { return *m_world; }
    Car& car() { return *m_cast.car; }

private:
    HeadlessDevice m_device;
    DataLibrary m_library;
    SceneCast m_cast;
    std::unique_ptr<DynamicsWorld> m_world;
};

void BM_StepFalling(benchmark::State& state) {
    Scene scene;
    WorstStep worst;
    int since_drop = 0;
    for (auto _ : state) {
        if (since_drop == FallingSteps) {
            state.PauseTiming();
            scene.world().reset(); // back up to y = 40
            since_drop = 0;
            state.ResumeTiming();
        }
        worst.step(scene.world());
        since_drop++;
    }
    worst.report(state);
}
BENCHMARK(BM_StepFalling);

void BM_StepResting(benchmark::State& state) {
    Scene scene;
    scene.steps(SettleSteps);
    WorstStep worst;
    for (auto _ : state) worst.step(scene.world());
    worst.report(state);
}
BENCHMARK(BM_StepResting);

void BM_StepCarIntoPresents(benchmark::State& state) {
    Scene scene;
    scene.steps(SettleSteps);
    WorstStep worst;
    int driven = DriveSteps;
    for (auto _ : state) {
        if (driven == DriveSteps) {
            state.PauseTiming();
            scene.line_up(-60, 0);
            scene.steps(StepsPerSecond); // the row settles before the car sets off
            driven = 0;
            state.ResumeTiming();
        }
        if (driven % StepsPerFrame == 0) scene.car().throttle(ThrottleStep);
        worst.step(scene.world());
        driven++;
    }
    worst.report(state);
    state.counters["collected"] = presents_collected;
}
BENCHMARK(BM_StepCarIntoPresents);

} // namespace

BENCHMARK_MAIN();
