// The room's six collision planes facing inwards and its mesh.

#include "sim/FrimbleRoom.h"

namespace {
const float Origin[3] = {0, 0, 0};
const float White[3] = {1, 1, 1};
} // namespace

FrimbleRoom::FrimbleRoom(float extent_x, float extent_y, float extent_z) : m_extent{extent_x, extent_y, extent_z} {}

// Normals point into the room: floor, ceiling, then the walls at -x, +x, -z, +z.
void FrimbleRoom::create_body(dWorldID, dSpaceID space) {
    const dReal hx = m_extent[0] / 2, hy = m_extent[1] / 2, hz = m_extent[2] / 2;
    const dReal planes[Planes][4] = {
        {0, 1, 0, 0}, {0, -1, 0, -hy}, {1, 0, 0, -hx}, {-1, 0, 0, -hx}, {0, 0, 1, -hz}, {0, 0, -1, -hz},
    };
    for (int i = 0; i < Planes; i++)
        m_planes[i] = dCreatePlane(nullptr, planes[i][0], planes[i][1], planes[i][2], planes[i][3]);
    m_group = dSimpleSpaceCreate(space);
    dSpaceSetCleanup(m_group, 0);
    for (int i = 0; i < Planes; i++) dSpaceAdd(m_group, m_planes[i]);
    dGeomSetData(reinterpret_cast<dGeomID>(m_group), static_cast<DynamicsObject*>(this));
}

void FrimbleRoom::load(Tesk::Device3D* device, DataLibrary* library) {
    m_model.load(device, library, "mesh/room.ms3d", "texture/room.png");
}

void FrimbleRoom::draw() { m_model.draw(Origin, nullptr, White); }
