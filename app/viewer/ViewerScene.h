#pragma once

#include "mesh/Mesh.h"

namespace Tesk {
class Texture;
}
namespace GLTesk {
class GLDevice;
}

// One model standing on a floor, lit by one point light, drawn as the game's
// full-detail pass does: an ambient pass, the shadow volume counted into the
// stencil with the depth-fail test, then the light added where the count is 0.
class ViewerScene {
public:
    ViewerScene(GLTesk::GLDevice* device, Mesh* mesh, Tesk::Texture* texture);

    void draw(bool shadows);

    // Controls, in radians.
    void turn(float delta) { m_yaw += delta; }
    void tilt_camera(float delta);
    void orbit_light(float delta) { m_lightAzimuth += delta; }
    void raise_light(float delta);

private:
    void light_position(float out[3]) const;
    void load_view() const;
    void set_model() const;
    void draw_floor() const;
    void draw_model() const;
    void draw_all() const;

    GLTesk::GLDevice* m_device;
    Mesh* m_mesh;
    Tesk::Texture* m_texture;
    float m_offset[3] = {0, 0, 0}; // moves the mesh to stand centred on the floor
    float m_radius = 1;           // of the mesh's bounding sphere
    float m_height = 1;
    float m_yaw = 0.5f;
    float m_cameraElevation = 0.45f;
    float m_lightAzimuth = 0.3f;
    float m_lightElevation = 0.9f;
};
