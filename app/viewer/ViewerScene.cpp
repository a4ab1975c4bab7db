/*
 * Draws one model on a tiled floor with stencil shadows, in several passes over the same geometry.
 * The constructor measures the mesh, and the camera, light and floor distances are scaled from its
 * radius. For each frame draw loads the view, lays down ambient colour and depth, counts the
 * shadow volume into the stencil, then adds the light where depth matches and the count is zero.
 * Each pass relies on the buffers and OpenGL state left by the one before, so their order is
 * fixed.
 */
#include "app/viewer/ViewerScene.h"

#include <GL/gl.h>

#include <algorithm>
#include <cmath>

#include "tesk/RenderStates.h"
#include "tesk/Texture.h"
#include "tesk/gl/GLDevice.h"

namespace {

// The game's light and material colours.
const float LightAmbient[4] = {0.2f, 0.2f, 0.2f, 1};
const float LightDiffuse[4] = {0.5f, 0.5f, 0.5f, 0};
const float LightSpecular[4] = {1, 1, 1, 1};
const float SceneAmbient[4] = {0.3f, 0.3f, 0.3f, 1};
const float NoAmbient[4] = {0, 0, 0, 0};
const float MaterialAmbient[4] = {0.2f, 0.2f, 0.2f, 1};
const float MaterialDiffuse[4] = {0.5f, 0.5f, 0.5f, 1};
const float MaterialSpecular[4] = {0.5f, 0.5f, 0.5f, 1};
constexpr float MaterialShininess = 25;

// The game's projection: 60 degrees vertically at 4:3, near plane 0.1 units
// of the game's scale, no far plane.
constexpr double FieldOfViewHalf = 0.52358335; // radians, 30 degrees with pi as 3.1415
constexpr float Aspect = 1.3333334f;
constexpr float NearTerm = -0.2f; // element 14: -2 x near

// Distances in units of the model's bounding radius.
constexpr float CameraDistance = 3.2f;
constexpr float LightDistance = 6.0f;
constexpr float FloorHalfSize = 8.0f;
constexpr int FloorTiles = 48; // per side; lighting is per vertex
// Below the model's base by this much of its radius, so faces lying on y = 0
// (the room's floor, the ramps' undersides) do not fight it for depth.
constexpr float FloorDrop = 0.004f;
const float FloorColour[3] = {0.85f, 0.85f, 0.8f};

// At pi/2 (about 1.5708) the view direction would be parallel to the up vector, and load_view
// would divide by a side vector of zero length.
constexpr float MaxElevation = 1.45f; // radians, just short of straight up
constexpr float MinElevation = 0.05f;

float clamp_elevation(float e) { return std::min(MaxElevation, std::max(MinElevation, e)); }

} // namespace

// Keeps the three pointers without deleting them. The mesh is measured only here, so vertices
// changed later would not alter the framing. A box of 2 x 1 x 2 gives a radius of sqrt(9) / 2 =
// 1.5.
ViewerScene::ViewerScene(GLTesk::GLDevice* device, Mesh* mesh, Tesk::Texture* texture)
    : m_device(device), m_mesh(mesh), m_texture(texture) {
    float lo[3] = {0, 0, 0}, hi[3] = {0, 0, 0};
    for (int i = 0; i < mesh->vertex_count(); i++) {
        const MeshVertex& v = mesh->vertices()[i];
        const float p[3] = {v.x, v.y, v.z};
        for (int k = 0; k < 3; k++) {
            // The first vertex seeds the box; starting from zero would stretch a mesh spanning 2
            // to 4 into 0 to 4.
            lo[k] = i ? std::min(lo[k], p[k]) : p[k];
            hi[k] = i ? std::max(hi[k], p[k]) : p[k];
        }
    }
    m_offset[0] = -(lo[0] + hi[0]) / 2;
    m_offset[1] = -lo[1];
    m_offset[2] = -(lo[2] + hi[2]) / 2;
    float dx = hi[0] - lo[0], dy = hi[1] - lo[1], dz = hi[2] - lo[2];
    m_radius = std::sqrt(dx * dx + dy * dy + dz * dz) / 2;
    // An empty mesh or a single point has no extent, and a zero radius would put the eye on its
    // target.
    if (!(m_radius > 0)) m_radius = 1;
    m_height = dy;
}

void ViewerScene::tilt_camera(float delta) { m_cameraElevation = clamp_elevation(m_cameraElevation + delta); }
void ViewerScene::raise_light(float delta) { m_lightElevation = clamp_elevation(m_lightElevation + delta); }

// World space, around the floor's centre: azimuth 0 is +x and grows towards +z. The starting
// angles at radius 1 give about (3.56, 4.70, 1.10).
void ViewerScene::light_position(float out[3]) const {
    float d = LightDistance * m_radius;
    out[0] = d * std::cos(m_lightElevation) * std::cos(m_lightAzimuth);
    out[1] = d * std::sin(m_lightElevation);
    out[2] = d * std::cos(m_lightElevation) * std::sin(m_lightAzimuth);
}

void ViewerScene::load_view() const {
    const float f = static_cast<float>(1.0 / std::tan(FieldOfViewHalf));
    // Stored column by column. Depth comes out as (d - 0.2) / d at distance d: -1 at 0.1, 0.98 at
    // 10, and below 1 however far, so no far plane cuts open the shadow volume, which the
    // depth-fail count needs closed.
    const float projection[16] = {f / Aspect, 0, 0, 0, 0, f, 0, 0, 0, 0, -1, -1, 0, 0, NearTerm, 0};
    glMatrixMode(GL_PROJECTION);
    glLoadMatrixf(projection);

    // A camera in front of the model (+z), looking at its middle.
    float d = CameraDistance * m_radius;
    float target[3] = {0, m_height / 2, 0};
    float eye[3] = {0, target[1] + d * std::sin(m_cameraElevation), d * std::cos(m_cameraElevation)};
    float fw[3] = {target[0] - eye[0], target[1] - eye[1], target[2] - eye[2]};
    float fl = std::sqrt(fw[0] * fw[0] + fw[1] * fw[1] + fw[2] * fw[2]);
    for (float& c : fw) c /= fl;
    // side = forward x up(0, 1, 0), up' = side x forward
    float side[3] = {-fw[2], 0, fw[0]};
    float sl = std::sqrt(side[0] * side[0] + side[2] * side[2]);
    side[0] /= sl;
    side[2] /= sl;
    float up[3] = {side[1] * fw[2] - side[2] * fw[1], side[2] * fw[0] - side[0] * fw[2],
                   side[0] * fw[1] - side[1] * fw[0]};
    const float view[16] = {side[0], up[0], -fw[0], 0, side[1], up[1], -fw[1], 0, side[2], up[2], -fw[2], 0,
                            -(side[0] * eye[0] + side[1] * eye[1] + side[2] * eye[2]),
                            -(up[0] * eye[0] + up[1] * eye[1] + up[2] * eye[2]),
                            fw[0] * eye[0] + fw[1] * eye[1] + fw[2] * eye[2], 1};
    glMatrixMode(GL_MODELVIEW);
    glLoadMatrixf(view);
}

// World = R_y(yaw) . (mesh + offset), on top of the view.
void ViewerScene::set_model() const {
    // Leaves a matrix pushed, which the caller must pop. OpenGL applies the last call first: the
    // mesh is centred, then turned.
    glMatrixMode(GL_MODELVIEW);
    glPushMatrix();
    glRotatef(m_yaw * 57.29578f, 0, 1, 0);
    glTranslatef(m_offset[0], m_offset[1], m_offset[2]);
}

void ViewerScene::draw_floor() const {
    Tesk::TextureState* textures = m_device->texture_state();
    textures->enable(1, false);
    glColor3fv(FloorColour);
    float h = FloorHalfSize * m_radius;
    float step = 2 * h / FloorTiles;
    float y = -FloorDrop * m_radius;
    glNormal3f(0, 1, 0);
    glBegin(GL_QUADS);
    for (int i = 0; i < FloorTiles; i++) {
        for (int j = 0; j < FloorTiles; j++) {
            float x0 = -h + i * step, z0 = -h + j * step;
            // Counter-clockwise seen from above, so back-face culling keeps the floor.
            glVertex3f(x0, y, z0);
            glVertex3f(x0, y, z0 + step);
            glVertex3f(x0 + step, y, z0 + step);
            glVertex3f(x0 + step, y, z0);
        }
    }
    glEnd();
}

void ViewerScene::draw_model() const {
    Tesk::TextureState* textures = m_device->texture_state();
    if (m_texture) {
        textures->enable(1, true);
        m_texture->bind(1);
        textures->set_filter(1, 2, 2, 3);
    }
    glColor3f(1, 1, 1);
    set_model();
    m_mesh->draw();
    glPopMatrix();
    textures->enable(1, false);
}

void ViewerScene::draw_all() const {
    draw_floor();
    draw_model();
}

void ViewerScene::draw(bool shadows) {
    glMaterialfv(GL_FRONT_AND_BACK, GL_AMBIENT, MaterialAmbient);
    glMaterialfv(GL_FRONT_AND_BACK, GL_DIFFUSE, MaterialDiffuse);
    glMaterialfv(GL_FRONT_AND_BACK, GL_SPECULAR, MaterialSpecular);
    glMaterialf(GL_FRONT_AND_BACK, GL_SHININESS, MaterialShininess);

    glClearColor(0, 0, 0, 1);
    glClearDepth(1);
    glClearStencil(0);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
    load_view();

    float light[3];
    light_position(light);
    const float light_w[4] = {light[0], light[1], light[2], 1};
    glEnable(GL_LIGHTING);
    glLightModelfv(GL_LIGHT_MODEL_AMBIENT, SceneAmbient);
    glLightfv(GL_LIGHT0, GL_POSITION, light_w); // in world space: the view is loaded
    glLightfv(GL_LIGHT0, GL_AMBIENT, LightAmbient);
    glLightfv(GL_LIGHT0, GL_DIFFUSE, LightDiffuse);
    glLightfv(GL_LIGHT0, GL_SPECULAR, LightSpecular);
    glDisable(GL_LIGHT0);
    glEnable(GL_COLOR_MATERIAL);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LESS);
    glEnable(GL_CULL_FACE);
    glCullFace(GL_BACK);

    // Ambient pass.
    draw_all();
    // The scene's ambient share is already in the picture; without this the lit pass would add it
    // again.
    glLightModelfv(GL_LIGHT_MODEL_AMBIENT, NoAmbient);
    glDisable(GL_LIGHTING);

    if (shadows) {
        // The light in the mesh's own frame: undo the turn, then the offset.
        float c = std::cos(m_yaw), s = std::sin(m_yaw);
        // The inverse of the turn in set_model: with yaw at 90 degrees and no offset, a light at z
        // = 5 lands at x = -5.
        float local[3] = {c * light[0] - s * light[2] - m_offset[0], light[1] - m_offset[1],
                          s * light[0] + c * light[2] - m_offset[2]};
        m_mesh->classify(local);

        // The volume may touch only the stencil; the lit pass still needs the scene's own depths.
        glColorMask(GL_FALSE, GL_FALSE, GL_FALSE, GL_FALSE);
        glShadeModel(GL_FLAT);
        glDepthMask(GL_FALSE);
        glEnable(GL_STENCIL_TEST);
        glStencilFunc(GL_ALWAYS, 0, 0xFFFFFFFFu);
        glStencilMask(0xFFFFFFFFu);
        set_model();
        // Back faces hidden by the scene add one, then hidden front faces take one away. A floor
        // point inside the volume hides only the back face and ends at 1; a volume wholly behind
        // the visible surface gives 1 - 1 = 0. Adding comes first because GL_DECR stops at 0 and
        // would lose counts.
        glCullFace(GL_FRONT);
        glStencilOp(GL_KEEP, GL_INCR, GL_KEEP);
        m_mesh->draw_shadow_volume(local);
        glCullFace(GL_BACK);
        glStencilOp(GL_KEEP, GL_DECR, GL_KEEP);
        m_mesh->draw_shadow_volume(local);
        glPopMatrix();
    }

    // Lit pass, added only where no volume counted.
    glEnable(GL_LIGHTING);
    glEnable(GL_LIGHT0);
    glShadeModel(GL_SMOOTH);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    glEnable(GL_BLEND);
    glBlendFunc(GL_ONE, GL_ONE);
    // Passes only where the depth equals the ambient pass's, so draw_all must place the same
    // vertices with the same matrices both times.
    glDepthFunc(GL_EQUAL);
    if (shadows) {
        glStencilFunc(GL_EQUAL, 0, 0xFFFFFFFFu);
        glStencilOp(GL_KEEP, GL_KEEP, GL_KEEP);
    }
    draw_all();

    glDisable(GL_LIGHT0);
    glDisable(GL_LIGHTING);
    glDisable(GL_COLOR_MATERIAL);
    glDepthFunc(GL_LESS);
    glDisable(GL_BLEND);
    glDisable(GL_STENCIL_TEST);
    // glClear obeys the depth mask, so the next frame's clear needs it back on.
    glDepthMask(GL_TRUE);
}
