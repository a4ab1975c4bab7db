#pragma once

// The sandbox's stage: no camera motion, and the game's drawing passes from
// one fixed view high over a corner of the room.

#include "app/ScenePasses.h"
#include "sim/WorldStage.h"

class SandboxStage : public WorldStage, private SceneObjects {
public:
    // Without shadows the full pass runs with no volumes to count.
    explicit SandboxStage(bool shadows) : m_shadows(shadows) {}
    void move_camera(DynamicsWorld&) override {}
    void render(DynamicsWorld& world, int detail) override;

private:
    void draw_all() override;
    void build_shadows() override;
    void draw_shadows() override;

    bool m_shadows;
    DynamicsWorld* m_world = nullptr; // the one being drawn
};
