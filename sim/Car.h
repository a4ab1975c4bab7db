#pragma once

// The player's toy car: a box chassis on four sphere wheels, each hung from
// it by a hinge-2 joint with a steering axis (y) and a driven axle. Positive
// throttle drives it towards +x, where the steering wheels 2 and 3 are.

#include <memory>

#include "sim/DynamicsPlayer.h"
#include "sim/SceneModel.h"

class Car : public DynamicsPlayer {
public:
    static constexpr int Wheels = 4;
    static constexpr int Parts = 1 + Wheels; // chassis, then the wheels

    explicit Car(const float origin[3]);
    ~Car() override;

    void create_body(dWorldID world, dSpaceID space) override;
    void update() override;
    void load(Tesk::Device3D* device, DataLibrary* library) override;
    void draw() override;
    void build_shadow(const float light[3]) override;
    void draw_shadow() override;
    void touch(int code) override;

    void throttle(const float& delta) override;
    void steer(const float& value, const bool& absolute) override;
    void push(const float force[3], const float offset[3]) override;
    const float* position() override { return m_positions[0]; }
    const float* previous_position() override { return m_previousPosition; }
    const float* orientation() override { return m_orientations[0]; }
    float* throttle_value() override { return &m_throttle; }
    float* steering_value() override { return &m_steering; }

    // Read-back of part i (0 the chassis, 1 + w wheel w).
    const float* part_position(int part) const { return m_positions[part]; }
    // Four floats, ODE's order (w, x, y, z).
    const float* part_orientation(int part) const { return m_orientations[part]; }
    // The car's meshes at other poses, in a colour whose alpha the caller's
    // blending uses, textured or plain: what draw does at the car's own.
    void draw_parts(const float (*positions)[3], const float (*orientations)[4], const float colour[4],
                    bool textured = true);
    dBodyID chassis_body() const { return m_chassisBody; }
    dBodyID wheel_body(int wheel) const { return m_wheelBodies[wheel]; }
    dJointID wheel_joint(int wheel) const { return m_joints[wheel]; }
    int touch_marker() const { return m_touch; }

private:
    void read_back();

    SceneModel m_chassis;
    std::unique_ptr<Mesh> m_wheel;
    float m_throttle = 0;
    float m_steering = 0;
    float m_positions[Parts][3] = {};
    float m_orientations[Parts][4] = {};
    float m_previousPosition[3] = {0, 0, 0};
    float m_origin[3];
    dSpaceID m_group = nullptr;
    dGeomID m_chassisGeom = nullptr;
    dGeomID m_wheelGeoms[Wheels] = {};
    dBodyID m_chassisBody = nullptr;
    dBodyID m_wheelBodies[Wheels] = {};
    dJointID m_joints[Wheels] = {};
    int m_touch = Untouched;
};
