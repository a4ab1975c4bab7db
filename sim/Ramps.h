#pragma once

// Two tilted ramps and two shelves: four static boxes in world coordinates,
// drawn as one textured mesh with the outlines of the boxes on top.

#include "sim/DynamicsObject.h"
#include "sim/SceneModel.h"

class Ramps : public DynamicsObject {
public:
    static constexpr int Boxes = 4;

    explicit Ramps(const float position[3]);

    void create_body(dWorldID world, dSpaceID space) override;
    void update() override;
    void load(Tesk::Device3D* device, DataLibrary* library) override;
    void draw() override;
    void build_shadow(const float light[3]) override;
    void draw_shadow() override;
    void touch(int code) override;

    dGeomID box(int index) const { return m_boxes[index]; }
    int touch_marker() const { return m_touch; }

private:
    void draw_outlines() const;

    float m_position[3];
    SceneModel m_model;
    dGeomID m_boxes[Boxes] = {};
    int m_touch = Untouched;
};
