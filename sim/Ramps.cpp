// The ramps' four static boxes, their mesh and their outlines.

#include "sim/Ramps.h"

#include <GL/gl.h>

#include "assets/SceneShapes.h"
#include "sim/OdeBridge.h"

namespace {

// Sets up four fixed boxes as obstacles and draws them as one mesh with white edge lines.
// Collision boxes and outlines take size, centre and tilt from the same shape table, so a change
// there moves both, but not the mesh, which is loaded separately. touch holds the first code until
// update clears it.
const float White[3] = {1, 1, 1};
constexpr float DegreesPerRadian = 180 / 3.1415f;

const scene_shapes::RampBox& box_shape(int index) { return scene_shapes::RampBoxes[index]; }

// Twelve edges of the box with these half sizes, as line pairs.
void draw_box_edges(const float h[3]) {
    glBegin(GL_LINES);
    for (int axis = 0; axis < 3; axis++) {
        // u and v are the other two axes: for axis 1 they are 2 and 0. The bits of corner pick
        // their signs, so corner 2 lies at -h[u], +h[v], and 3 axes with 4 corners each give the
        // 12 edges.
        const int u = (axis + 1) % 3, v = (axis + 2) % 3;
        for (int corner = 0; corner < 4; corner++) {
            float a[3], b[3];
            a[axis] = -h[axis];
            b[axis] = h[axis];
            a[u] = b[u] = (corner & 1) ? h[u] : -h[u];
            a[v] = b[v] = (corner & 2) ? h[v] : -h[v];
            glVertex3f(a[0], a[1], a[2]);
            glVertex3f(b[0], b[1], b[2]);
        }
    }
    glEnd();
}

} // namespace

Ramps::Ramps(const float position[3]) : m_position{position[0], position[1], position[2]} {}

void Ramps::create_body(dWorldID, dSpaceID space) {
    for (int i = 0; i < Boxes; i++) {
        const scene_shapes::RampBox& shape = box_shape(i);
        m_boxes[i] = dCreateBox(space, shape.size[0], shape.size[1], shape.size[2]);
        // The centres are world coordinates and m_position is not added; the scene builds the
        // ramps at the origin, where drawing and collision coincide.
        dGeomSetPosition(m_boxes[i], shape.centre[0], shape.centre[1], shape.centre[2]);
        // Shelves have a zero axis, which is no rotation.
        const float axis_angle[4] = {shape.angle != 0 ? 1.0f : 0.0f, 0, 0, float(shape.angle)};
        dMatrix3 rotation;
        rotation_from_axis_angle(axis_angle, rotation);
        dGeomSetRotation(m_boxes[i], rotation);
        // User data is a void pointer, so it must be stored as the base type that readers cast it
        // back to.
        dGeomSetData(m_boxes[i], static_cast<DynamicsObject*>(this));
    }
}

void Ramps::load(Tesk::Device3D* device, DataLibrary* library) {
    m_model.load(device, library, "mesh/ramps.ms3d", "texture/ramps.png");
}

void Ramps::draw() {
    m_model.bind_texture();
    m_model.place(m_position, nullptr);
    glColor3f(White[0], White[1], White[2]);
    m_model.mesh()->draw();
    // Drawn before the pop, so the outlines share the mesh's placement.
    draw_outlines();
    m_model.pop();
    m_model.unbind_texture();
}

void Ramps::draw_outlines() const {
    for (int i = 0; i < Boxes; i++) {
        const scene_shapes::RampBox& shape = box_shape(i);
        const float half[3] = {float(shape.size[0] * 0.5), float(shape.size[1] * 0.5), float(shape.size[2] * 0.5)};
        glPushMatrix();
        // OpenGL applies the later call to the vertices first: the box tilts about its own centre,
        // then moves into place.
        glTranslatef(float(shape.centre[0]), float(shape.centre[1]), float(shape.centre[2]));
        glRotatef(float(shape.angle) * DegreesPerRadian, shape.angle != 0 ? 1.0f : 0.0f, 0, 0);
        glColor3f(White[0], White[1], White[2]);
        draw_box_edges(half);
        glPopMatrix();
    }
}

void Ramps::build_shadow(const float light[3]) { m_model.build_shadow(light, m_position, nullptr); }

void Ramps::draw_shadow() { m_model.draw_shadow(m_position, nullptr); }

void Ramps::update() { m_touch = Untouched; }

void Ramps::touch(int code) {
    if (m_touch == Untouched) m_touch = code;
}
