// The game stage: the camera step and the scene passes over the world's objects.

#include "app/GameStage.h"

#include "app/CameraMotion.h"
#include "assets/SceneShapes.h"
#include "sim/DynamicsPlayer.h"
#include "sim/DynamicsWorld.h"
#include "sim/ShadowScissor.h"

namespace {

// What is seen from inside the room lies inside it: its walls, floor and
// ceiling hide the rest (the ramps' and the snowman's feet below the floor).
// The box around the room keeps this much beyond its surfaces, far more than
// the depth buffer's resolution across the room.
constexpr float ReceiverMargin = 1.0f; // world units
// The camera's near plane lies within this distance of the eye.
constexpr float NearPlaneReach = 0.2f; // world units

// The volumes may be cut to the room only while the camera is in it.
bool room_box(const float eye[3], float lo[3], float hi[3]) {
    const float room_lo[3] = {-float(scene_shapes::RoomHalfX), 0, -float(scene_shapes::RoomHalfZ)};
    const float room_hi[3] = {float(scene_shapes::RoomHalfX), float(scene_shapes::RoomCeiling),
                              float(scene_shapes::RoomHalfZ)};
    for (int i = 0; i < 3; i++) {
        if (!(eye[i] > room_lo[i] + NearPlaneReach && eye[i] < room_hi[i] - NearPlaneReach)) return false;
        lo[i] = room_lo[i] - ReceiverMargin;
        hi[i] = room_hi[i] + ReceiverMargin;
    }
    return true;
}

} // namespace

void GameStage::move_camera(DynamicsWorld& world) {
    if (!world.player()) return;
    update_camera(*world.camera(), world.player()->position());
}

void GameStage::render(DynamicsWorld& world, int detail) {
    if (!world.device() || !world.camera()->transform) return;
    m_world = &world;
    begin_play_view(world);
    render_scene(*world.device(), detail, *world.camera(), world.light_position(), *this);
    end_play_view();
    m_world = nullptr;
}

void GameStage::draw_all() { m_world->draw_all(); }
void GameStage::build_shadows() { m_world->build_shadows(); }
void GameStage::draw_shadows() { m_world->draw_shadows(); }

void set_room_receivers(const float eye[3]) {
    float lo[3], hi[3];
    if (room_box(eye, lo, hi))
        set_shadow_receivers(lo, hi);
    else
        clear_shadow_receivers();
}

void begin_play_view(DynamicsWorld& world) {
    Camera& camera = *world.camera();
    // The window may have been resized or gone full screen since the last frame.
    camera.aspect = view_aspect(*world.device());
    float eye[3];
    view_eye(camera, eye);
    set_room_receivers(eye);
}

void end_play_view() { clear_shadow_receivers(); }

GameStage& game_stage() {
    static GameStage stage;
    return stage;
}
