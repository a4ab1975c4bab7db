#pragma once

// The sandbox's stage: no camera motion, and the scene drawn lit with stencil
// shadow volumes from one fixed view high over the room's corner.

#include "sim/WorldStage.h"

class SandboxStage : public WorldStage {
public:
    explicit SandboxStage(bool shadows) : m_shadows(shadows) {}
    void move_camera(DynamicsWorld&) override {}
    void render(DynamicsWorld& world, int detail) override;

private:
    bool m_shadows;
};
