// The game stage: the camera step and the scene passes over the world's objects.

#include "app/GameStage.h"

#include "app/CameraMotion.h"
#include "sim/DynamicsPlayer.h"
#include "sim/DynamicsWorld.h"

void GameStage::move_camera(DynamicsWorld& world) {
    if (!world.player()) return;
    update_camera(*world.camera(), world.player()->position());
}

void GameStage::render(DynamicsWorld& world, int detail) {
    if (!world.device() || !world.camera()->transform) return;
    m_world = &world;
    // The window may have been resized or gone full screen since the last frame.
    world.camera()->aspect = view_aspect(*world.device());
    world.camera()->in_room = true;
    render_scene(*world.device(), detail, *world.camera(), world.light_position(), *this);
    m_world = nullptr;
}

void GameStage::draw_all() { m_world->draw_all(); }
void GameStage::build_shadows() { m_world->build_shadows(); }
void GameStage::draw_shadows() { m_world->draw_shadows(); }

GameStage& game_stage() {
    static GameStage stage;
    return stage;
}
