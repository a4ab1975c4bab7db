#pragma once

// One model standing on a floor, lit by one point light and drawn by the
// game's own passes: at full detail with its stencil shadow on the floor.

#include <memory>

#include "app/ScenePasses.h"
#include "mesh/Mesh.h"
#include "sim/Camera.h"

namespace Tesk {
class Device3D;
class Texture;
class Transform;
} // namespace Tesk

class ViewerScene : private SceneObjects {
public:
    ViewerScene(Tesk::Device3D* device, Mesh* mesh, Tesk::Texture* texture);
    ~ViewerScene();

    // The game's full pass, with or without the model's shadow volume.
    void draw(bool shadows);

    // Controls, in radians.
    void turn(float delta) { m_yaw += delta; }
    void tilt_camera(float delta);
    void orbit_light(float delta) { m_lightAzimuth += delta; }
    void raise_light(float delta);

private:
    void draw_all() override;
    void build_shadows() override;
    void draw_shadows() override;

    void place_model();
    void draw_floor();
    void aim_camera();

    Tesk::Device3D* m_device;
    Mesh* m_mesh;
    Tesk::Texture* m_texture;
    Camera m_camera;
    std::unique_ptr<Tesk::Transform> m_view;
    std::unique_ptr<Tesk::Transform> m_model;
    std::unique_ptr<Tesk::Transform> m_floor;
    float m_light[3] = {0, 0, 0};
    float m_shadowLight[3] = {0, 0, 0}; // the light in the mesh's frame
    float m_offset[3] = {0, 0, 0};      // moves the mesh to stand centred on the floor
    float m_radius = 1;                 // of the mesh's bounding sphere
    float m_height = 1;
    bool m_shadows = true;
    float m_yaw = 0.5f;
    float m_cameraElevation = 0.45f;
    float m_lightAzimuth = 0.3f;
    float m_lightElevation = 0.9f;
};
