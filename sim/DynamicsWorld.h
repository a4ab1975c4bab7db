#pragma once

// The one rigid-body world: ODE's world, its collision space and contact
// group, the scene objects, the camera record and the light.
//
// Objects join with add (listed, owned, deleted with the world), set_player
// and set_environment (not listed, not deleted). Each step collides, turns
// contacts into joints and touch notices, integrates, updates every object
// and moves the camera through the application's stage.

#include <ode/ode.h>

#include "sim/Camera.h"

class DataLibrary;
class DynamicsObject;
class DynamicsPlayer;
class DynamicsEnvironment;
class WorldStage;
namespace Tesk {
class Device3D;
}

class DynamicsWorld {
public:
    // The game's world, made empty on the first call; destroy_instance ends it.
    static DynamicsWorld* instance();
    static void destroy_instance();
    // The world that made an ODE world, for objects that hold only the ODE handle.
    static DynamicsWorld* owner(dWorldID world);

    DynamicsWorld() = default;
    ~DynamicsWorld();
    DynamicsWorld(const DynamicsWorld&) = delete;
    DynamicsWorld& operator=(const DynamicsWorld&) = delete;

    void init(Tesk::Device3D* device, DataLibrary* library, int capacity);

    // Builds and loads the object, then lists it; throws mirel::BaseError
    // when the list is full (the object then stays the caller's, its bodies
    // and geoms in the world). An object whose load throws is taken out of
    // the world again and deleted; set_environment and set_player take it out
    // and leave it to the caller.
    void add(DynamicsObject* object);
    void set_environment(DynamicsEnvironment* object);
    void set_player(DynamicsPlayer* object);
    // Back to the world init made: the listed objects deleted, the player and
    // the environment forgotten, and the bodies, geoms and joints of all of
    // them destroyed.
    void clear();

    void step(const float& dt);
    // Environment, listed objects in order, player.
    void reset();

    void set_gravity(const float& x, const float& y, const float& z);
    // (0, 0, 0) before init.
    void gravity(float out[3]) const;

    // Forwards to the stage; draws nothing without one.
    void render(int detail);
    // The object passes of the drawing: environment, listed objects, player
    // for draw; listed objects then player for the shadows.
    void draw_all();
    void build_shadows();
    void draw_shadows();

    // The application's camera motion and drawing; null until it sets one.
    void set_stage(WorldStage* stage) { m_stage = stage; }
    WorldStage* stage() const { return m_stage; }

    Camera* camera() { return &m_camera; }
    const float* light_position() const { return m_light; }
    DynamicsPlayer* player() const { return m_player; }
    DynamicsEnvironment* environment() const { return m_environment; }
    Tesk::Device3D* device() const { return m_device; }
    int count() const { return m_count; }
    DynamicsObject* object(int index) const { return m_objects[index]; }

    dWorldID ode_world() const { return m_world; }
    dSpaceID ode_space() const { return m_space; }

private:
    static void near_callback(void* data, dGeomID o1, dGeomID o2);
    void collide_pair(dGeomID o1, dGeomID o2);
    void build_and_load(DynamicsObject* object);
    // The top-level geoms (or geom groups) whose user data is the object,
    // with their bodies and the joints on those bodies.
    void remove_body(DynamicsObject* object);

    Camera m_camera;
    float m_light[3] = {0, 0, 0};
    DynamicsPlayer* m_player = nullptr;
    DynamicsEnvironment* m_environment = nullptr;
    int m_capacity = 0;
    int m_count = 0;
    DynamicsObject** m_objects = nullptr;
    dWorldID m_world = nullptr;
    dSpaceID m_space = nullptr;
    dJointGroupID m_contacts = nullptr;
    Tesk::Device3D* m_device = nullptr;
    DataLibrary* m_library = nullptr;
    WorldStage* m_stage = nullptr;
};
