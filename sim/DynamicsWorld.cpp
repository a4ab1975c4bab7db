// The world's life, its object list, the near callback, the step and the object passes.

#include "sim/DynamicsWorld.h"

#include "mirel/core/Allocate.h"
#include "mirel/core/Error.h"
#include "sim/DynamicsEnvironment.h"
#include "sim/DynamicsPlayer.h"
#include "sim/WorldStage.h"
#include "tesk/Device.h"
#include "tesk/Transform.h"

namespace {

constexpr float Gravity = -9.8f; // along y, units per second squared
// Set explicitly: Debian's double-precision ODE defaults the CFM to 1e-10.
constexpr dReal WorldErp = 0.2;
constexpr dReal WorldCfm = 1e-5;
constexpr int MaxContacts = 6; // per pair of top-level geoms
constexpr dReal ContactMu = 250;
constexpr dReal ContactBounce = 0.5;
constexpr dReal ContactBounceVelocity = 0.05;
const float LightPosition[3] = {60, 120, 0};
constexpr int TouchCode = 0;

DynamicsWorld* s_instance = nullptr;

// ODE wants one global initialisation before its first world.
void init_ode_once() {
    static bool done = false;
    if (done) return;
    dInitODE2(0);
    done = true;
}

// The body's joints, then the body. Counting down keeps the joints still to
// come at their places even past a contact joint, which only its group can
// destroy (every step empties the group, so none is left between steps).
void destroy_body(dBodyID body) {
    if (!body) return;
    for (int i = dBodyGetNumJoints(body) - 1; i >= 0; i--) dJointDestroy(dBodyGetJoint(body, i));
    dBodyDestroy(body);
}

// A geom group's members first: the car's and the room's groups keep theirs.
void destroy_geom(dGeomID geom) {
    if (dGeomIsSpace(geom)) {
        dSpaceID group = reinterpret_cast<dSpaceID>(geom);
        while (dSpaceGetNumGeoms(group) > 0) destroy_geom(dSpaceGetGeom(group, 0));
    } else {
        destroy_body(dGeomGetBody(geom));
    }
    dGeomDestroy(geom);
}

} // namespace

DynamicsWorld* DynamicsWorld::instance() {
    if (!s_instance) s_instance = new DynamicsWorld;
    return s_instance;
}

void DynamicsWorld::destroy_instance() {
    delete s_instance;
    s_instance = nullptr;
}

DynamicsWorld* DynamicsWorld::owner(dWorldID world) { return static_cast<DynamicsWorld*>(dWorldGetData(world)); }

void DynamicsWorld::init(Tesk::Device3D* device, DataLibrary* library, int capacity) {
    init_ode_once();
    m_world = dWorldCreate();
    dWorldSetData(m_world, this);
    m_space = dHashSpaceCreate(nullptr);
    m_contacts = dJointGroupCreate(0);
    dWorldSetGravity(m_world, 0, Gravity, 0);
    dWorldSetERP(m_world, WorldErp);
    dWorldSetCFM(m_world, WorldCfm);
    m_capacity = capacity;
    m_count = 0;
    m_objects = mirel::allocateArray<DynamicsObject*>(capacity, "DynamicsWorld: Out of memory.");
    m_camera = Camera();
    m_camera.device = device;
    m_camera.transform = device->create_transform();
    for (int i = 0; i < 3; i++) m_light[i] = LightPosition[i];
    m_device = device;
    m_library = library;
}

DynamicsWorld::~DynamicsWorld() {
    for (int i = 0; i < m_count; i++) delete m_objects[i];
    delete[] m_objects;
    delete m_camera.transform;
    if (!m_world) return;
    dJointGroupDestroy(m_contacts);
    // Geom groups keep their members when destroyed; let them go with their group.
    for (int i = 0; i < dSpaceGetNumGeoms(m_space); i++) {
        dGeomID geom = dSpaceGetGeom(m_space, i);
        if (dGeomIsSpace(geom)) dSpaceSetCleanup(reinterpret_cast<dSpaceID>(geom), 1);
    }
    dSpaceDestroy(m_space);
    dWorldDestroy(m_world);
}

// Nothing of an object whose loading fails stays behind: its geoms would
// name it to the near callback after it is gone.
void DynamicsWorld::build_and_load(DynamicsObject* object) {
    object->create_body(m_world, m_space);
    try {
        object->load(m_device, m_library);
    } catch (...) {
        remove_body(object);
        throw;
    }
}

void DynamicsWorld::remove_body(DynamicsObject* object) {
    if (!m_space) return;
    // Removing one geom leaves the indices below it as they were.
    for (int i = dSpaceGetNumGeoms(m_space) - 1; i >= 0; i--) {
        dGeomID geom = dSpaceGetGeom(m_space, i);
        if (dGeomGetData(geom) == object) destroy_geom(geom);
    }
}

void DynamicsWorld::add(DynamicsObject* object) {
    // Given to the world, an object whose loading fails has no other owner
    // left: the scene set-up hands over new objects and then gives up.
    try {
        build_and_load(object);
    } catch (...) {
        delete object;
        throw;
    }
    if (m_count >= m_capacity) throw mirel::BaseError("DynamicsWorld: Object buffer overflow.");
    m_objects[m_count++] = object;
}

void DynamicsWorld::set_environment(DynamicsEnvironment* object) {
    build_and_load(object);
    m_environment = object;
}

void DynamicsWorld::set_player(DynamicsPlayer* object) {
    build_and_load(object);
    m_player = object;
}

void DynamicsWorld::clear() {
    for (int i = 0; i < m_count; i++) {
        remove_body(m_objects[i]);
        delete m_objects[i];
    }
    m_count = 0;
    if (m_environment) remove_body(m_environment);
    if (m_player) remove_body(m_player);
    m_environment = nullptr;
    m_player = nullptr;
}

void DynamicsWorld::step(const float& dt) {
    dSpaceCollide(m_space, this, near_callback);
    dWorldStep(m_world, dt);
    dJointGroupEmpty(m_contacts);
    if (m_environment) m_environment->update();
    for (int i = 0; i < m_count; i++) m_objects[i]->update();
    if (m_player) m_player->update();
    if (m_stage) m_stage->move_camera(*this);
}

void DynamicsWorld::near_callback(void* data, dGeomID o1, dGeomID o2) {
    static_cast<DynamicsWorld*>(data)->collide_pair(o1, o2);
}

void DynamicsWorld::collide_pair(dGeomID o1, dGeomID o2) {
    dBodyID b1 = dGeomGetBody(o1);
    dBodyID b2 = dGeomGetBody(o2);
    if (b1 && b2 && dAreConnectedExcluding(b1, b2, dJointTypeContact)) return;

    dContact contacts[MaxContacts];
    int n = dCollide(o1, o2, MaxContacts, &contacts[0].geom, sizeof(dContact));
    if (n <= 0) return;

    DynamicsObject* d1 = static_cast<DynamicsObject*>(dGeomGetData(o1));
    DynamicsObject* d2 = static_cast<DynamicsObject*>(dGeomGetData(o2));
    DynamicsObject* player = m_player;
    DynamicsObject* environment = m_environment;
    if ((d1 == player && d2 != environment) || (d1 != environment && d2 == player)) {
        d1->touch(TouchCode);
        d2->touch(TouchCode);
    }

    for (int i = 0; i < n; i++) {
        dContact& c = contacts[i];
        c.surface.mode = dContactBounce;
        c.surface.mu = ContactMu;
        c.surface.bounce = ContactBounce;
        c.surface.bounce_vel = ContactBounceVelocity;
        dJointID joint = dJointCreateContact(m_world, m_contacts, &c);
        dJointAttach(joint, dGeomGetBody(c.geom.g1), dGeomGetBody(c.geom.g2));
    }
}

void DynamicsWorld::reset() {
    if (m_environment) m_environment->reset();
    for (int i = 0; i < m_count; i++) m_objects[i]->reset();
    if (m_player) m_player->reset();
}

void DynamicsWorld::set_gravity(const float& x, const float& y, const float& z) {
    if (!m_world) return;
    dWorldSetGravity(m_world, x, y, z);
}

void DynamicsWorld::gravity(float out[3]) const {
    out[0] = out[1] = out[2] = 0;
    if (!m_world) return;
    dVector3 g;
    dWorldGetGravity(m_world, g);
    for (int i = 0; i < 3; i++) out[i] = static_cast<float>(g[i]);
}

void DynamicsWorld::render(int detail) {
    if (m_stage) m_stage->render(*this, detail);
}

void DynamicsWorld::draw_all() {
    if (m_environment) m_environment->draw();
    for (int i = 0; i < m_count; i++) m_objects[i]->draw();
    if (m_player) m_player->draw();
}

void DynamicsWorld::build_shadows() {
    for (int i = 0; i < m_count; i++) m_objects[i]->build_shadow(m_light);
    if (m_player) m_player->build_shadow(m_light);
}

void DynamicsWorld::draw_shadows() {
    for (int i = 0; i < m_count; i++) m_objects[i]->draw_shadow();
    if (m_player) m_player->draw_shadow();
}
