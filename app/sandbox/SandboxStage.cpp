#include "app/sandbox/SandboxStage.h"

#include "sim/DynamicsWorld.h"

namespace {

// High in one corner of the room, looking over the floor towards the snowman.
const float Eye[3] = {-60, 46, 72};
const float Target[3] = {24, 0, 16};
constexpr int FullDetail = 2;

} // namespace

// The detail asked for is not looked at: the sandbox always shows the full pass.
void SandboxStage::render(DynamicsWorld& world, int) {
    Camera& camera = *world.camera();
    for (int i = 0; i < 3; i++) {
        camera.eye[i] = Eye[i];
        camera.target[i] = Target[i];
    }
    m_world = &world;
    render_scene(*world.device(), FullDetail, camera, world.light_position(), *this);
    m_world = nullptr;
}

void SandboxStage::draw_all() { m_world->draw_all(); }
void SandboxStage::build_shadows() {
    if (m_shadows) m_world->build_shadows();
}

void SandboxStage::draw_shadows() {
    if (m_shadows) m_world->draw_shadows();
}
