#pragma once

// The snowman: two static spheres in the way, drawn as one mesh with a shadow.

#include "sim/DynamicsObject.h"
#include "sim/SceneModel.h"

class Frosty : public DynamicsObject {
public:
    explicit Frosty(const float position[3]);

    void create_body(dWorldID world, dSpaceID space) override;
    void update() override;
    void load(Tesk::Device3D* device, DataLibrary* library) override;
    void draw() override;
    void build_shadow(const float light[3]) override;
    void draw_shadow() override;
    void touch(int code) override;

    int touch_marker() const { return m_touch; }

private:
    float m_position[3];
    float m_colour[3] = {1, 1, 1};
    SceneModel m_model;
    dGeomID m_body = nullptr;
    dGeomID m_head = nullptr;
    int m_touch = Untouched;
};
