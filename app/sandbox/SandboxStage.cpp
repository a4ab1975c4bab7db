/*
 * Draws the sandbox's world from one fixed view in OpenGL passes that build on each other. An
 * ambient pass fills colour and depth, the shadow volumes are then counted in the stencil buffer
 * against that depth, and a last pass adds the light where the count stayed zero. The passes share
 * OpenGL's global state, so their order matters, and the end of a frame puts back what the next
 * one starts from.
 */
#include "app/sandbox/SandboxStage.h"

#include <GL/gl.h>

#include <cmath>

#include "sim/DynamicsWorld.h"
#include "tesk/Transform.h"

namespace {

const float LightAmbient[4] = {0.2f, 0.2f, 0.2f, 1};
const float LightDiffuse[4] = {0.5f, 0.5f, 0.5f, 0};
const float LightSpecular[4] = {1, 1, 1, 1};
const float SceneAmbient[4] = {0.3f, 0.3f, 0.3f, 1};
const float NoAmbient[4] = {0, 0, 0, 0};

// 60 degrees vertically at 4:3 from 0.1 units on, no far plane.
constexpr double HalfFieldOfView = 0.52358335; // radians
constexpr float Aspect = 1.3333334f;
// The limit of -2 * far * near / (far - near) as far grows: -2 * 0.1 = -0.2.
constexpr float NearTerm = -0.2f;

// High in one corner of the room, looking at the middle of the floor.
const float Eye[3] = {-60, 46, 72};
const float Target[3] = {24, 0, 16};
const float Up[3] = {0, 1, 0};

void load_view(DynamicsWorld& world) {
    const float f = static_cast<float>(1.0 / std::tan(HalfFieldOfView));
    // Column by column, as OpenGL reads it: f is about 1.732, so x scales by about 1.299. Without
    // a far plane the distant ends of the shadow volumes are not clipped, which depth-fail
    // counting relies on.
    const float projection[16] = {f / Aspect, 0, 0, 0, 0, f, 0, 0, 0, 0, -1, -1, 0, 0, NearTerm, 0};
    glMatrixMode(GL_PROJECTION);
    glLoadMatrixf(projection);
    glMatrixMode(GL_MODELVIEW);
    Tesk::Transform* view = world.camera()->transform;
    view->look_at(Eye, Target, Up);
    view->set_view();
}

void set_light(const float* position) {
    // The final 1 makes this a point light. OpenGL transforms the position by the modelview matrix
    // current at the call, so the view must be loaded first.
    const float light[4] = {position[0], position[1], position[2], 1};
    glLightfv(GL_LIGHT0, GL_POSITION, light);
    glLightfv(GL_LIGHT0, GL_AMBIENT, LightAmbient);
    glLightfv(GL_LIGHT0, GL_DIFFUSE, LightDiffuse);
    glLightfv(GL_LIGHT0, GL_SPECULAR, LightSpecular);
}

} // namespace

// The full-detail pass: ambient, shadow volumes counted with the depth-fail
// test, then the light added where no volume counted. Detail is not looked at.
void SandboxStage::render(DynamicsWorld& world, int) {
    glClearColor(0, 0, 0, 1);
    glClearDepth(1);
    glClearStencil(0);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
    load_view(world);

    glEnable(GL_LIGHTING);
    glLightModelfv(GL_LIGHT_MODEL_AMBIENT, SceneAmbient);
    set_light(world.light_position());
    glDisable(GL_LIGHT0);
    glEnable(GL_COLOR_MATERIAL);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LESS);
    glEnable(GL_CULL_FACE);
    glCullFace(GL_BACK);
    world.draw_all();
    // The ambient is already in the frame; the additive pass would count it twice.
    glLightModelfv(GL_LIGHT_MODEL_AMBIENT, NoAmbient);
    glDisable(GL_LIGHTING);

    if (m_shadows) {
        world.build_shadows();
        glColorMask(GL_FALSE, GL_FALSE, GL_FALSE, GL_FALSE);
        glShadeModel(GL_FLAT);
        glDepthMask(GL_FALSE);
        glEnable(GL_STENCIL_TEST);
        glStencilFunc(GL_ALWAYS, 0, 0xFFFFFFFFu);
        glStencilMask(0xFFFFFFFFu);
        // Back faces behind the scene add one, then front faces behind it take one off. A point
        // inside one volume ends at 1, a point in front of the whole volume at 1 - 1 = 0. Adding
        // comes first because GL_DECR stops at 0 and would lose counts.
        glCullFace(GL_FRONT);
        glStencilOp(GL_KEEP, GL_INCR, GL_KEEP);
        world.draw_shadows();
        glCullFace(GL_BACK);
        glStencilOp(GL_KEEP, GL_DECR, GL_KEEP);
        world.draw_shadows();
        glStencilFunc(GL_EQUAL, 0, 0xFFFFFFFFu);
        glStencilOp(GL_KEEP, GL_KEEP, GL_KEEP);
    }

    glEnable(GL_LIGHTING);
    glEnable(GL_LIGHT0);
    glShadeModel(GL_SMOOTH);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    glEnable(GL_BLEND);
    glBlendFunc(GL_ONE, GL_ONE);
    // Only the surfaces that won the first pass match its depth, so each visible one is lit.
    glDepthFunc(GL_EQUAL);
    world.draw_all();

    glDisable(GL_LIGHT0);
    glDisable(GL_LIGHTING);
    glDisable(GL_COLOR_MATERIAL);
    glDepthFunc(GL_LESS);
    glDisable(GL_BLEND);
    glDisable(GL_STENCIL_TEST);
    // glClear obeys the depth mask, so leaving it off would keep this frame's depth into the next.
    glDepthMask(GL_TRUE);
}
