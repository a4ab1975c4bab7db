#pragma once

// Everything in the room that takes part in the simulation, as the world sees it.

#include <ode/ode.h>

class DataLibrary;
namespace Tesk {
class Device3D;
}

// The touch marker of an object nobody touched in the current step.
constexpr int Untouched = -1;

class DynamicsObject {
public:
    virtual ~DynamicsObject() = default;
    // Builds the object's bodies and geoms; once, before load.
    virtual void create_body(dWorldID world, dSpaceID space) = 0;
    // After every integration step.
    virtual void update() = 0;
    virtual void load(Tesk::Device3D* device, DataLibrary* library) = 0;
    virtual void draw() = 0;
    // light: world coordinates. Full detail only.
    virtual void build_shadow(const float light[3]) = 0;
    virtual void draw_shadow() = 0;
    virtual void reset() {}
    // The player touched this object in the current collision pass; the world passes 0.
    virtual void touch(int code) = 0;
    virtual bool collected() { return false; }

protected:
    DynamicsObject() = default;
    DynamicsObject(const DynamicsObject&) = delete;
    DynamicsObject& operator=(const DynamicsObject&) = delete;
};
