#pragma once

// A free rigid box, as the presents and the keyboard are: a body placed and
// turned, of density 1 scaled to a total mass, with a box geom bound to it
// directly in the world's space whose user data is the owning object.

#include <ode/ode.h>

class DynamicsObject;

struct FreeBox {
    dBodyID body = nullptr;
    dGeomID geom = nullptr;

    // The body's position and its orientation as a quaternion (w, x, y, z).
    void read_back(float position[3], float orientation[4]) const;
};

// axis_angle: axis x, y, z and the angle in radians; size: edge lengths.
FreeBox create_free_box(dWorldID world, dSpaceID space, const float position[3], const float axis_angle[4],
                        const float size[3], dReal mass, DynamicsObject* owner);
