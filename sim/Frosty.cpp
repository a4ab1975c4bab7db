// The snowman's two static collision spheres, its mesh and its touch.

#include "sim/Frosty.h"

#include "assets/SceneShapes.h"

// Puts the snowman in the scene as two spheres without bodies, so contacts never move it, and
// draws its mesh unrotated at the position given at construction. Both spheres carry the object as
// user data, so a contact with either leads back to it. touch sets a marker that update clears.
Frosty::Frosty(const float position[3]) : m_position{position[0], position[1], position[2]} {}

void Frosty::create_body(dWorldID, dSpaceID space) {
    const float* p = m_position;
    m_body = dCreateSphere(space, scene_shapes::SnowmanBodyRadius);
    dGeomSetPosition(m_body, p[0], p[1] + scene_shapes::SnowmanBodyY, p[2]);
    dGeomSetData(m_body, static_cast<DynamicsObject*>(this));
    m_head = dCreateSphere(space, scene_shapes::SnowmanHeadRadius);
    dGeomSetPosition(m_head, p[0], p[1] + scene_shapes::SnowmanHeadY, p[2]);
    dGeomSetData(m_head, static_cast<DynamicsObject*>(this));
}

void Frosty::load(Tesk::Device3D* device, DataLibrary* library) {
    m_model.load(device, library, "mesh/frosty.ms3d", "texture/frosty.png");
}

void Frosty::draw() { m_model.draw(m_position, nullptr, m_colour); }

void Frosty::build_shadow(const float light[3]) { m_model.build_shadow(light, m_position, nullptr); }

void Frosty::draw_shadow() { m_model.draw_shadow(m_position, nullptr); }

void Frosty::update() { m_touch = Untouched; }

void Frosty::touch(int code) {
    // The first code since the last update stays; later contacts do not overwrite it.
    if (m_touch == Untouched) m_touch = code;
}
