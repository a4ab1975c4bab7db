// Makes a free box body of a given total mass with its geom in the space, and reads its pose back.

#include "sim/FreeBox.h"

#include "sim/DynamicsObject.h"
#include "sim/OdeBridge.h"

namespace {
constexpr dReal Density = 1; // the mass is scaled to its total afterwards
}

FreeBox create_free_box(dWorldID world, dSpaceID space, const float position[3], const float axis_angle[4],
                        const float size[3], dReal mass, DynamicsObject* owner) {
    FreeBox box;
    box.body = dBodyCreate(world);
    dBodySetPosition(box.body, position[0], position[1], position[2]);
    dMatrix3 rotation;
    rotation_from_axis_angle(axis_angle, rotation);
    dBodySetRotation(box.body, rotation);
    dMass m;
    dMassSetBox(&m, Density, size[0], size[1], size[2]);
    dMassAdjust(&m, mass);
    box.geom = dCreateBox(nullptr, size[0], size[1], size[2]);
    dGeomSetBody(box.geom, box.body);
    dBodySetMass(box.body, &m);
    dSpaceAdd(space, box.geom);
    dGeomSetData(box.geom, owner);
    return box;
}

void FreeBox::read_back(float position[3], float orientation[4]) const {
    read_position(body, position);
    read_orientation(body, orientation);
}
