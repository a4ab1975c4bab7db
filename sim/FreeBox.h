#pragma once

// A free rigid box, as the presents and the keyboard are: a body placed and
// turned, of density 1 scaled to a total mass, with a box geom bound to it
// directly in the world's space whose user data is the owning object.

#include <ode/ode.h>

class DynamicsObject;

struct FreeBox {
    dBodyID body;
    dGeomID geom;
};

// axis_angle: axis x, y, z and the angle in radians; size: edge lengths.
FreeBox create_free_box(dWorldID world, dSpaceID space, const float position[3], const float axis_angle[4],
                        const float size[3], dReal mass, DynamicsObject* owner);
