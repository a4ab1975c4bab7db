#pragma once

// The game's side of the world: the camera motion after every step and the
// drawing passes of every frame, over the world's object iterations.

#include "app/ScenePasses.h"
#include "sim/WorldStage.h"

class GameStage : public WorldStage, private SceneObjects {
public:
    void move_camera(DynamicsWorld& world) override;
    void render(DynamicsWorld& world, int detail) override;

private:
    void draw_all() override;
    void build_shadows() override;
    void draw_shadows() override;

    DynamicsWorld* m_world = nullptr; // the one being drawn
};

// The room as the box of everything that takes a shadow, for the casters'
// scissors, while the eye is inside it; else no box.
void set_room_receivers(const float eye[3]);

// What a play frame's passes start from: the projection's aspect follows the
// window, and the room's shadow receivers the eye the view is made from.
// end_play_view takes the receivers away again.
void begin_play_view(DynamicsWorld& world);
void end_play_view();

// The stage the game installs on its world; it holds no state between calls.
GameStage& game_stage();
