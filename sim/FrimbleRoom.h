#pragma once

// The room: floor, ceiling and four walls as planes in one geom group, drawn
// as one textured mesh. It casts no shadow and is never touched.

#include "sim/DynamicsEnvironment.h"
#include "sim/SceneModel.h"

class FrimbleRoom : public DynamicsEnvironment {
public:
    static constexpr int Planes = 6;

    FrimbleRoom(float extent_x, float extent_y, float extent_z);

    void create_body(dWorldID world, dSpaceID space) override;
    void update() override {}
    void load(Tesk::Device3D* device, DataLibrary* library) override;
    void draw() override;
    void build_shadow(const float[3]) override {}
    void draw_shadow() override {}
    void touch(int) override {}

    dGeomID plane(int index) const { return m_planes[index]; }

private:
    float m_extent[3];
    SceneModel m_model;
    dSpaceID m_group = nullptr;
    dGeomID m_planes[Planes] = {};
};
