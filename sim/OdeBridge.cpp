// Reads positions and orientations back from ODE bodies and converts quaternions and rotations.

#include "sim/OdeBridge.h"

void read_position(dBodyID body, float out[3]) {
    const dReal* p = dBodyGetPosition(body);
    for (int i = 0; i < 3; i++) out[i] = static_cast<float>(p[i]);
}

void read_orientation(dBodyID body, float out[4]) {
    dQuaternion q;
    dRtoQ(dBodyGetRotation(body), q);
    for (int i = 0; i < 4; i++) out[i] = static_cast<float>(q[i]);
}

void engine_quaternion(const float ode[4], float out[4]) {
    out[0] = ode[1];
    out[1] = ode[2];
    out[2] = ode[3];
    out[3] = ode[0];
}

void rotation_from_axis_angle(const float axis_angle[4], dMatrix3 out) {
    dRFromAxisAndAngle(out, axis_angle[0], axis_angle[1], axis_angle[2], axis_angle[3]);
}

// R^T v = conj(q) v q, written out for a unit quaternion (w, x, y, z).
void unrotate(const float ode[4], const float v[3], float out[3]) {
    const float w = ode[0], x = ode[1], y = ode[2], z = ode[3];
    // Rows of R(q) are the columns of R^T.
    const float r[3][3] = {
        {1 - 2 * (y * y + z * z), 2 * (x * y - w * z), 2 * (x * z + w * y)},
        {2 * (x * y + w * z), 1 - 2 * (x * x + z * z), 2 * (y * z - w * x)},
        {2 * (x * z - w * y), 2 * (y * z + w * x), 1 - 2 * (x * x + y * y)},
    };
    for (int i = 0; i < 3; i++) out[i] = r[0][i] * v[0] + r[1][i] * v[1] + r[2][i] * v[2];
}
