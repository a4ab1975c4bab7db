#pragma once

// A present: a free box of random size that falls, tumbles and rests, and
// turns grey and counts as collected when the car first touches it.

#include "sim/DynamicsObject.h"
#include "sim/FreeBox.h"
#include "sim/SceneModel.h"

// Process-wide: presents made so far (never decremented), and presents
// collected (the application sets it back to 0 on a restart).
extern int presents_total;
extern int presents_collected;

// Where a present drops from: x and z drawn (in that order) in [-40, 40), at height 40.
void random_drop_position(float position[3]);

class Present : public DynamicsObject {
public:
    // axis_angle: axis x, y, z and the angle in radians.
    Present(const float position[3], const float axis_angle[4]);
    ~Present() override;

    void create_body(dWorldID world, dSpaceID space) override;
    void update() override;
    void load(Tesk::Device3D* device, DataLibrary* library) override;
    void draw() override;
    void build_shadow(const float light[3]) override;
    void draw_shadow() override;
    void reset() override;
    void touch(int code) override;
    bool collected() override { return m_collected; }

    const float* position() const { return m_position; }
    const float* orientation() const { return m_orientation; }
    const float* half_size() const { return m_halfSize; }
    const float* size() const { return m_size; }
    const float* colour() const { return m_colour; }
    dBodyID body() const { return m_box.body; }
    int touch_marker() const { return m_touch; }

private:
    float m_position[3];
    float m_orientation[4]; // the constructor's axis-angle, then the body's (w, x, y, z)
    float m_halfSize[3];
    float m_size[3];
    float m_colour[3] = {1, 1, 1};
    SceneModel m_model;
    bool m_holdsTexture = false;
    FreeBox m_box;
    bool m_collected = false;
    int m_touch = Untouched;
};
