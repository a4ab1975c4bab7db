// The viewer's camera and light orbits, its tiled floor and its drawing passes.

#include "app/viewer/ViewerScene.h"

#include <GL/gl.h>

#include <algorithm>
#include <cmath>

#include "app/LaunchOptions.h"
#include "tesk/Device.h"
#include "tesk/RenderStates.h"
#include "tesk/Texture.h"
#include "tesk/Transform.h"

namespace {

constexpr int ModelUnit = 1;

// Distances in units of the model's bounding radius.
constexpr float CameraDistance = 3.2f;
constexpr float LightDistance = 6.0f;
constexpr float FloorHalfSize = 8.0f;
constexpr int FloorTiles = 48; // per side; lighting is per vertex
// Below the model's base by this much of its radius, so faces lying on y = 0
// (the room's floor, the ramps' undersides) do not fight it for depth.
constexpr float FloorDrop = 0.004f;
const float FloorColour[3] = {0.85f, 0.85f, 0.8f};
const float YAxis[3] = {0, 1, 0};

constexpr float MaxElevation = 1.45f; // radians, just short of straight up
// Keeps the light above the floor: at the lowest it stands 6 * sin(0.05), about 0.3 radii, up.
constexpr float MinElevation = 0.05f;

float clamp_elevation(float e) { return std::min(MaxElevation, std::max(MinElevation, e)); }

} // namespace

// Measures the mesh once, so later changes to its vertices would not move or rescale the scene.
// The device, mesh and texture are held as plain pointers and must outlive this object.
ViewerScene::ViewerScene(Tesk::Device3D* device, Mesh* mesh, Tesk::Texture* texture)
    : m_device(device), m_mesh(mesh), m_texture(texture), m_view(device->create_transform()),
      m_model(device->create_transform()), m_floor(device->create_transform()) {
    m_camera.device = device;
    m_camera.transform = m_view.get();
    float lo[3] = {0, 0, 0}, hi[3] = {0, 0, 0};
    for (int i = 0; i < mesh->vertex_count(); i++) {
        const MeshVertex& v = mesh->vertices()[i];
        const float p[3] = {v.x, v.y, v.z};
        for (int k = 0; k < 3; k++) {
            // The first vertex starts the box; otherwise the initial zeros would stretch it to the
            // origin. A mesh without vertices keeps the zeros.
            lo[k] = i ? std::min(lo[k], p[k]) : p[k];
            hi[k] = i ? std::max(hi[k], p[k]) : p[k];
        }
    }
    // Centres the box in x and z and puts its base at y = 0: x from 2 to 6 gives an offset of -4
    // and so -2 to 2.
    m_offset[0] = -(lo[0] + hi[0]) / 2;
    m_offset[1] = -lo[1];
    m_offset[2] = -(lo[2] + hi[2]) / 2;
    float dx = hi[0] - lo[0], dy = hi[1] - lo[1], dz = hi[2] - lo[2];
    m_radius = std::sqrt(dx * dx + dy * dy + dz * dz) / 2;
    // Camera, light and floor all scale with the radius, so a single point must not give zero.
    // Written this way the test also catches NaN.
    if (!(m_radius > 0)) m_radius = 1;
    m_height = dy;
}

// Defined here, where Transform is complete, because the unique_ptr members need the full type to
// delete it.
ViewerScene::~ViewerScene() = default;

void ViewerScene::tilt_camera(float delta) { m_cameraElevation = clamp_elevation(m_cameraElevation + delta); }
void ViewerScene::raise_light(float delta) { m_lightElevation = clamp_elevation(m_lightElevation + delta); }

// A camera in front of the model (+z), looking at its middle.
void ViewerScene::aim_camera() {
    float d = CameraDistance * m_radius;
    m_camera.target[0] = 0;
    m_camera.target[1] = m_height / 2;
    m_camera.target[2] = 0;
    m_camera.eye[0] = 0;
    // Sine and cosine of the same angle keep the eye at distance d from the target at any
    // elevation.
    m_camera.eye[1] = m_camera.target[1] + d * std::sin(m_cameraElevation);
    m_camera.eye[2] = d * std::cos(m_cameraElevation);
}

// World = R_y(yaw) (mesh + offset): the turn about the floor's centre.
void ViewerScene::place_model() {
    float c = std::cos(m_yaw), s = std::sin(m_yaw);
    // The offset is turned along with the mesh, since the translation applies after the rotation.
    // At a quarter turn (c = 0, s = 1) an x offset of 2 becomes z = -2.
    m_model->position(c * m_offset[0] + s * m_offset[2], m_offset[1], -s * m_offset[0] + c * m_offset[2]);
    m_model->heading(m_yaw, YAxis);
}

void ViewerScene::draw_floor() {
    m_floor->set_model(true);
    m_device->texture_state()->enable(ModelUnit, false);
    glColor3fv(FloorColour);
    float h = FloorHalfSize * m_radius;
    // 16 radii over 48 tiles make each a third of a radius wide.
    float step = 2 * h / FloorTiles;
    float y = -FloorDrop * m_radius;
    glNormal3f(0, 1, 0);
    glBegin(GL_QUADS);
    for (int i = 0; i < FloorTiles; i++) {
        for (int j = 0; j < FloorTiles; j++) {
            float x0 = -h + static_cast<float>(i) * step, z0 = -h + static_cast<float>(j) * step;
            // This order runs counter-clockwise seen from above, so the upper side is the front
            // face and survives back-face culling.
            glVertex3f(x0, y, z0);
            glVertex3f(x0, y, z0 + step);
            glVertex3f(x0 + step, y, z0 + step);
            glVertex3f(x0 + step, y, z0);
        }
    }
    glEnd();
    m_floor->pop();
}

void ViewerScene::draw_all() {
    draw_floor();
    Tesk::TextureState* textures = m_device->texture_state();
    if (m_texture) {
        textures->enable(ModelUnit, true);
        m_texture->bind(ModelUnit);
        textures->set_filter(ModelUnit, Tesk::FilterLinear, Tesk::FilterLinear, Tesk::MipmapLinear);
    }
    // White replaces the floor's colour, which would otherwise carry over to the model.
    glColor3f(1, 1, 1);
    m_model->set_model(true);
    m_mesh->draw();
    m_model->pop();
    textures->enable(ModelUnit, false);
}

// The light in the mesh's frame: R^T (L - p).
void ViewerScene::build_shadows() {
    // Needs the position and yaw that place_model has set. The inverse turn takes the light into
    // the mesh's frame, so the vertices need no transforming: at a quarter turn a difference of
    // (1, 0, 0) becomes (0, 0, 1).
    if (!m_shadows) return;
    const float* p = m_model->get_position();
    float d[3] = {m_light[0] - p[0], m_light[1] - p[1], m_light[2] - p[2]};
    float c = std::cos(m_yaw), s = std::sin(m_yaw);
    m_shadowLight[0] = c * d[0] - s * d[2];
    m_shadowLight[1] = d[1];
    m_shadowLight[2] = s * d[0] + c * d[2];
    m_mesh->classify(m_shadowLight);
}

// Uses the light that build_shadows stored and classified for, so that must run first. The model's
// transform then carries the volume back into the world.
void ViewerScene::draw_shadows() {
    if (!m_shadows) return;
    m_model->set_model(true);
    m_mesh->draw_shadow_volume(m_shadowLight);
    m_model->pop();
}

void ViewerScene::draw(bool shadows) {
    set_scene_material(*m_device);
    m_device->clear_color(0, 0, 0, 1);
    m_device->clear_depth(1);
    m_device->clear_stencil(0);

    float d = LightDistance * m_radius;
    // A point on a sphere of 6 radii about the floor's centre; azimuth 0 lies towards +x.
    m_light[0] = d * std::cos(m_lightElevation) * std::cos(m_lightAzimuth);
    m_light[1] = d * std::sin(m_lightElevation);
    m_light[2] = d * std::cos(m_lightElevation) * std::sin(m_lightAzimuth);
    aim_camera();
    place_model();
    // The light, camera, model position and this flag must be set before render_scene, which
    // receives this object for its drawing callbacks.
    m_shadows = shadows;
    render_scene(*m_device, DetailFull, m_camera, m_light, *this);
}
