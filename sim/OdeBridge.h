#pragma once

// The one place where ODE's doubles and (w, x, y, z) quaternions meet the
// game's floats and the engine's (x, y, z, w) quaternions.

#include <ode/ode.h>

void read_position(dBodyID body, float out[3]);
// The body's rotation as a quaternion in ODE's order (w, x, y, z).
void read_orientation(dBodyID body, float out[4]);
// (w, x, y, z) to the engine's (x, y, z, w).
void engine_quaternion(const float ode[4], float out[4]);
// axis_angle: axis x, y, z (a zero axis gives no rotation; not normalised) and the angle in radians.
void rotation_from_axis_angle(const float axis_angle[4], dMatrix3 out);
// R(q)^T v for a quaternion in ODE's order: v taken into the rotated frame.
void unrotate(const float ode[4], const float v[3], float out[3]);
