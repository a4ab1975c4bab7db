#pragma once

// The seam through which the application moves the camera and draws the
// scene: the world knows when, the stage knows how.

class DynamicsWorld;

class WorldStage {
public:
    virtual ~WorldStage() = default;
    // At the end of every step, after the objects' updates.
    virtual void move_camera(DynamicsWorld& world) = 0;
    // The whole 3D frame, clear included; detail 0 low, 1 medium, 2 full.
    virtual void render(DynamicsWorld& world, int detail) = 0;
};
