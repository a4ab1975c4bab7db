#pragma once

// The object the user drives.

#include "sim/DynamicsObject.h"

class DynamicsPlayer : public DynamicsObject {
public:
    virtual void throttle(const float& delta) = 0;
    // Adds value, or sets the steering to it when absolute.
    virtual void steer(const float& value, const bool& absolute) = 0;
    // force: world frame; offset: the point, in the chassis frame.
    virtual void push(const float force[3], const float offset[3]) = 0;
    // Three floats: the chassis position after the last step, and one step earlier.
    virtual const float* position() = 0;
    virtual const float* previous_position() = 0;
    // Four floats: the chassis quaternion in ODE's order (w, x, y, z).
    virtual const float* orientation() = 0;
    virtual float* throttle_value() = 0;
    virtual float* steering_value() = 0;
};
