// The projection, view and light set-up and the low, medium and full drawing passes.

#include "app/ScenePasses.h"

#include <GL/gl.h>

#include <cmath>

#include "app/CameraMotion.h"
#include "app/LaunchOptions.h"
#include "sim/Camera.h"
#include "tesk/Device.h"
#include "tesk/RenderStates.h"
#include "tesk/Transform.h"

namespace {

const float LightAmbient[4] = {0.2f, 0.2f, 0.2f, 1};
const float LightDiffuse[4] = {0.5f, 0.5f, 0.5f, 0};
const float LightSpecular[4] = {1, 1, 1, 1};
const float SceneAmbient[4] = {0.3f, 0.3f, 0.3f, 1};
const float NoAmbient[4] = {0, 0, 0, 0};

constexpr float HalfFieldOfView = 30.0f; // degrees
constexpr float RoughPi = 3.1415f;       // the game's own value of pi for this angle
constexpr float NearTerm = -0.2f;        // -2 x the near plane at 0.1
constexpr unsigned int AllBits = 0xFFFFFFFFu;

void load_projection(float aspect) {
    float matrix[16];
    infinite_projection(matrix, aspect);
    glMatrixMode(GL_PROJECTION);
    glLoadMatrixf(matrix);
    glMatrixMode(GL_MODELVIEW);
}

void load_view(Camera& camera) {
    float eye[3];
    view_eye(camera, eye);
    camera.transform->look_at(eye, camera.target, camera.up);
    camera.transform->set_view();
}

// Some drivers (Mesa's llvmpipe among them) take the current colour into the
// material only when it changes after colour material is enabled; without a
// fresh colour, white objects would keep the material's dark ambient.
void enable_colour_material() {
    glEnable(GL_COLOR_MATERIAL);
    glColor4f(1, 1, 1, 1);
}

void lit_set_up(const float light[3]) {
    glEnable(GL_LIGHTING);
    glLightModelfv(GL_LIGHT_MODEL_AMBIENT, SceneAmbient);
    set_light(light);
}

void low_pass(Tesk::Device3D& device, Camera& camera, SceneObjects& objects) {
    device.clear(Tesk::ClearColor | Tesk::ClearDepth);
    device.depth_test_state()->enable(true);
    device.depth_test_state()->set_function(Tesk::CompareLess);
    load_projection(camera.aspect);
    load_view(camera);
    objects.draw_all();
}

void medium_pass(Tesk::Device3D& device, Camera& camera, const float light[3], SceneObjects& objects) {
    device.clear(Tesk::ClearColor | Tesk::ClearDepth);
    load_projection(camera.aspect);
    load_view(camera);
    lit_set_up(light);
    enable_colour_material();
    device.depth_test_state()->enable(true);
    device.depth_test_state()->set_function(Tesk::CompareLess);
    device.cull_state()->enable(false);
    glEnable(GL_LIGHT0);
    objects.draw_all();
    glDisable(GL_LIGHT0);
    device.cull_state()->enable(true);
    glDisable(GL_COLOR_MATERIAL);
    glDisable(GL_LIGHTING);
}

// Back faces count up and front faces down where the depth test fails. Where
// the device gives each side its own operations, one pass does both, with
// counts that wrap around; they start from WrapZero, so that a pixel whose
// count ends below its start is lit, as two passes (all increments, then the
// decrements, which stop at 0) leave it. The two agree while fewer than 128
// faces lie behind a pixel.
constexpr int WrapZero = 128;

void draw_volumes(Tesk::StencilState& stencil, Tesk::CullState& cull, SceneObjects& objects) {
    if (stencil.separate_faces()) {
        cull.enable(false);
        stencil.set_face_operation(Tesk::CullBack, Tesk::StencilKeep, Tesk::StencilIncrementWrap, Tesk::StencilKeep);
        stencil.set_face_operation(Tesk::CullFront, Tesk::StencilKeep, Tesk::StencilDecrementWrap, Tesk::StencilKeep);
        objects.draw_shadows();
        stencil.end_face_operations();
        cull.enable(true);
        cull.set_cull_face(Tesk::CullBack);
        return;
    }
    cull.set_cull_face(Tesk::CullFront);
    stencil.set_operation(Tesk::StencilKeep, Tesk::StencilIncrement, Tesk::StencilKeep);
    objects.draw_shadows();
    cull.set_cull_face(Tesk::CullBack);
    stencil.set_operation(Tesk::StencilKeep, Tesk::StencilDecrement, Tesk::StencilKeep);
    objects.draw_shadows();
}

void full_pass(Tesk::Device3D& device, Camera& camera, const float light[3], SceneObjects& objects) {
    Tesk::DepthTestState* depth = device.depth_test_state();
    Tesk::StencilState* stencil = device.stencil_state();
    Tesk::CullState* cull = device.cull_state();
    Tesk::BlendState* blend = device.blend_state();

    const bool one_pass = stencil->separate_faces();
    if (one_pass) device.clear_stencil(WrapZero);
    device.clear(Tesk::ClearColor | Tesk::ClearDepth | Tesk::ClearStencil);
    if (one_pass) device.clear_stencil(0);
    load_projection(camera.aspect);
    load_view(camera);
    lit_set_up(light);
    glDisable(GL_LIGHT0);
    enable_colour_material();
    depth->enable(true);
    depth->set_function(Tesk::CompareLess);
    cull->enable(true);
    cull->set_cull_face(Tesk::CullBack);

    // Ambient: the whole scene in the global ambient light only.
    objects.draw_all();
    glLightModelfv(GL_LIGHT_MODEL_AMBIENT, NoAmbient);
    glDisable(GL_LIGHTING);

    // Shadow volumes counted into the stencil where they pass behind a surface.
    objects.build_shadows();
    glColorMask(GL_FALSE, GL_FALSE, GL_FALSE, GL_FALSE);
    glShadeModel(GL_FLAT);
    depth->set_write(false);
    depth->set_function(Tesk::CompareLess);
    stencil->enable(true);
    glStencilFunc(GL_ALWAYS, 0, AllBits);
    stencil->set_write_mask(AllBits);
    draw_volumes(*stencil, *cull, objects);

    // The light, added on the ambient surfaces outside every volume.
    glEnable(GL_LIGHTING);
    glEnable(GL_LIGHT0);
    glShadeModel(GL_SMOOTH);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    blend->enable(true);
    blend->set_function(0, Tesk::BlendOne, Tesk::BlendOne);
    depth->set_function(Tesk::CompareEqual);
    if (one_pass)
        glStencilFunc(GL_GEQUAL, WrapZero, AllBits); // the count at or below its start
    else
        glStencilFunc(GL_EQUAL, 0, AllBits);
    stencil->set_operation(Tesk::StencilKeep, Tesk::StencilKeep, Tesk::StencilKeep);
    objects.draw_all();

    glDisable(GL_LIGHT0);
    glDisable(GL_LIGHTING);
    glDisable(GL_COLOR_MATERIAL);
    depth->set_function(Tesk::CompareLess);
    blend->enable(false);
    stencil->enable(false);
    depth->set_write(true);
}

} // namespace

void set_light(const float light[3]) {
    const float position[4] = {light[0], light[1], light[2], 1};
    glLightfv(GL_LIGHT0, GL_POSITION, position);
    glLightfv(GL_LIGHT0, GL_AMBIENT, LightAmbient);
    glLightfv(GL_LIGHT0, GL_DIFFUSE, LightDiffuse);
    glLightfv(GL_LIGHT0, GL_SPECULAR, LightSpecular);
}

void set_scene_material(Tesk::Device3D& device) {
    Tesk::MaterialState* material = device.material_state();
    material->set_ambient(0.2f, 0.2f, 0.2f, 1);
    material->set_diffuse(0.5f, 0.5f, 0.5f, 1);
    material->set_specular(0.5f, 0.5f, 0.5f, 1);
    material->set_shininess(25);
}

void clear_to_black(Tesk::Device3D& device) {
    device.clear_depth(1.0f);
    device.clear_color(0, 0, 0, 1);
    device.clear_stencil(0);
    device.clear(Tesk::ClearColor | Tesk::ClearDepth);
}

void infinite_projection(float matrix[16], float aspect) {
    const float angle = HalfFieldOfView * RoughPi / 180.0f;
    const float f = static_cast<float>(1.0 / std::tan(static_cast<double>(angle)));
    for (int i = 0; i < 16; i++) matrix[i] = 0;
    matrix[0] = f / aspect;
    matrix[5] = f;
    matrix[10] = -1;
    matrix[11] = -1;
    matrix[14] = NearTerm;
}

float view_aspect(Tesk::Device3D& device) {
    int width = device.view_width();
    int height = device.view_height();
    if (width <= 0 || height <= 0) return DefaultAspect;
    return static_cast<float>(width) / static_cast<float>(height);
}

void render_scene(Tesk::Device3D& device, int detail, Camera& camera, const float light[3], SceneObjects& objects) {
    if (detail == DetailMedium)
        medium_pass(device, camera, light, objects);
    else if (detail == DetailFull)
        full_pass(device, camera, light, objects);
    else
        low_pass(device, camera, objects);
}
