// The car's chassis, wheels and hinge-2 joints, its driving controls and its drawing.

#include "sim/Car.h"

#include <GL/gl.h>

#include "assets/SceneShapes.h"
#include "sim/OdeBridge.h"

namespace {

// Builds the car from five ODE bodies and steers and drives it through the motors of its hinge-2
// joints. throttle and steer only change two demand values; update, run after each world step,
// lets them decay and turns them into motor settings that act in the next step. It also copies the
// body poses into arrays that drawing, shadows and the position accessors read. create_body must
// come before update, and load before the drawing calls.
const float ChassisSize[3] = {float(scene_shapes::ChassisSize[0]), float(scene_shapes::ChassisSize[1]),
                              float(scene_shapes::ChassisSize[2])};
constexpr float WheelRadius = float(scene_shapes::WheelRadius);
constexpr dReal ChassisMass = 5;
constexpr dReal WheelMass = 5;
constexpr dReal Density = 1;
// The chassis centre and the wheel centres from the car's origin.
const float ChassisOffset[3] = {0, 3, 10};
// The order carries meaning: steers() takes wheels 2 and 3, at +x, as the steering pair, and odd()
// picks the wheels on the lower z side, whose axles point the other way.
const float WheelOffsets[Car::Wheels][3] = {
    {-0.9f, 2.6f, 10.7f},
    {-0.9f, 2.6f, 9.3f},
    {0.9f, 2.6f, 10.7f},
    {0.9f, 2.6f, 9.3f},
};
// Wheel spheres turned a quarter about x, so the wheel mesh's axle (y) lies along z.
const float WheelTurn[4] = {1, 0, 0, 1.5707964f};

constexpr float ThrottleBound = 0.4f;
constexpr float SteeringBound = 0.25f;
constexpr float DemandDecay = 0.01f;             // per step
// A throttle of 0.4 asks for about 15.1 rad/s.
constexpr float DriveSpeed = 37.69911184307752f; // rad/s per unit of throttle: 12 pi
constexpr float SteeringDeadZone = 0.1f;
constexpr dReal SteeringLimit = 0.5235988; // 30 degrees, wheels 2 and 3 only
constexpr dReal SteeringGain = 10;         // motor speed per radian of error
constexpr dReal SteeringForce = 50;
constexpr dReal DriveForce = 80;
constexpr dReal SuspensionErp = 0.025;
constexpr dReal SuspensionCfm = 0.004;

bool steers(int wheel) { return wheel >= 2; }
bool odd(int wheel) { return wheel % 2 == 1; }

// The bound applies before the step, so one call may end up to one step beyond it.
void bounded_add(float& value, float delta, float bound) {
    // A value already past the bound is pulled back to it and delta is dropped, even one pointing
    // inwards. With bound 0.4, 0.39 plus 0.05 gives 0.44, and the next call gives exactly 0.4.
    if (value > bound)
        value = bound;
    else if (value < -bound)
        value = -bound;
    else
        value += delta;
}

// Values within one decrement of zero snap to it, so the demand cannot swing about zero: 0.025,
// 0.015, 0.005, 0.
void decay(float& value) {
    if (value < -DemandDecay)
        value += DemandDecay;
    else if (value > DemandDecay)
        value -= DemandDecay;
    else
        value = 0;
}

} // namespace

Car::Car(const float origin[3]) {
    for (int i = 0; i < 3; i++) m_origin[i] = origin[i];
}

Car::~Car() = default;

void Car::create_body(dWorldID world, dSpaceID space) {
    const float* o = m_origin;
    dMass mass;
    dMassSetBox(&mass, Density, ChassisSize[0], ChassisSize[1], ChassisSize[2]);
    // Scales the box's mass and inertia to a total of 5, so the density above cancels out.
    dMassAdjust(&mass, ChassisMass);
    m_chassisBody = dBodyCreate(world);
    dBodySetMass(m_chassisBody, &mass);
    dBodySetPosition(m_chassisBody, o[0] + ChassisOffset[0], o[1] + ChassisOffset[1], o[2] + ChassisOffset[2]);
    // Created outside any space, because a geom can be in only one and this one joins the car's
    // group below.
    m_chassisGeom = dCreateBox(nullptr, ChassisSize[0], ChassisSize[1], ChassisSize[2]);
    dGeomSetBody(m_chassisGeom, m_chassisBody);

    dMassSetSphere(&mass, Density, WheelRadius);
    dMassAdjust(&mass, WheelMass);
    dQuaternion turn;
    dQFromAxisAndAngle(turn, WheelTurn[0], WheelTurn[1], WheelTurn[2], WheelTurn[3]);
    for (int w = 0; w < Wheels; w++) {
        m_wheelBodies[w] = dBodyCreate(world);
        dBodySetMass(m_wheelBodies[w], &mass);
        dBodySetQuaternion(m_wheelBodies[w], turn);
        m_wheelGeoms[w] = dCreateSphere(nullptr, WheelRadius);
        dGeomSetBody(m_wheelGeoms[w], m_wheelBodies[w]);
    }
    // The wheels must be in place before the joints are made: the anchors are read from these
    // positions, and ODE records the joint's geometry relative to the bodies' current poses.
    for (int w = 0; w < Wheels; w++) {
        const float* p = WheelOffsets[w];
        dBodySetPosition(m_wheelBodies[w], o[0] + p[0], o[1] + p[1], o[2] + p[2]);
    }

    for (int w = 0; w < Wheels; w++) {
        dJointID joint = dJointCreateHinge2(world, nullptr);
        dJointAttach(joint, m_chassisBody, m_wheelBodies[w]);
        const dReal* anchor = dBodyGetPosition(m_wheelBodies[w]);
        dJointSetHinge2Anchor(joint, anchor[0], anchor[1], anchor[2]);
        const dReal steering_axis[3] = {0, 1, 0};
        // Axles on the two sides point in opposite directions, so the same rolling direction needs
        // opposite motor speeds; update flips the sign by the same odd() test.
        const dReal axle[3] = {0, 0, odd(w) ? dReal(1) : dReal(-1)};
        dJointSetHinge2Axes(joint, steering_axis, axle);
        // Both stops at zero keep the wheel straight; update opens them for the steering wheels.
        dJointSetHinge2Param(joint, dParamLoStop, 0);
        dJointSetHinge2Param(joint, dParamHiStop, 0);
        dJointSetHinge2Param(joint, dParamFMax, SteeringForce);
        // Zero speed with a non-zero force limit makes the axle motor act as a brake until the
        // first update.
        dJointSetHinge2Param(joint, dParamVel2, 0);
        dJointSetHinge2Param(joint, dParamFMax2, DriveForce);
        dJointSetHinge2Param(joint, dParamSuspensionERP, SuspensionErp);
        dJointSetHinge2Param(joint, dParamSuspensionCFM, SuspensionCfm);
        m_joints[w] = joint;
    }

    m_group = dSimpleSpaceCreate(space);
    // With cleanup off, destroying the group does not destroy its geoms; whoever tears the car
    // down must deal with the members, as the world does.
    dSpaceSetCleanup(m_group, 0);
    dSpaceAdd(m_group, m_chassisGeom);
    for (int w = 0; w < Wheels; w++) dSpaceAdd(m_group, m_wheelGeoms[w]);
    // The world casts this pointer back from void* to DynamicsObject*, so it has to be stored as
    // exactly that type. It sits on the group because the near callback is handed the group, not
    // its members.
    dGeomSetData(reinterpret_cast<dGeomID>(m_group), static_cast<DynamicsObject*>(this));
    // Gives the accessors and drawing the starting pose before any update has run.
    read_back();
}

void Car::load(Tesk::Device3D* device, DataLibrary* library) {
    m_chassis.load(device, library, "mesh/car_chassis.ms3d", "texture/car_chassis.png");
    m_wheel = load_mesh(library, "mesh/car_wheel.ms3d");
}

void Car::read_back() {
    read_position(m_chassisBody, m_positions[0]);
    read_orientation(m_chassisBody, m_orientations[0]);
    for (int w = 0; w < Wheels; w++) {
        read_position(m_wheelBodies[w], m_positions[1 + w]);
        read_orientation(m_wheelBodies[w], m_orientations[1 + w]);
    }
}

void Car::update() {
    decay(m_throttle);
    decay(m_steering);
    const dReal speed = DriveSpeed * m_throttle;
    // Small demands steer straight ahead, but m_steering itself keeps its value and goes on
    // decaying.
    const float target = (m_steering < SteeringDeadZone && m_steering > -SteeringDeadZone) ? 0 : m_steering;
    for (int w = 0; w < Wheels; w++) {
        dJointID joint = m_joints[w];
        const dReal wheel_target = steers(w) ? -target : target;
        const dReal angle = dJointGetHinge2Angle1(joint);
        // Wheels 0 and 1 get a range of zero, so their steering motor has nowhere to turn them.
        const dReal limit = steers(w) ? SteeringLimit : 0;
        dJointSetHinge2Param(joint, dParamHiStop, limit);
        dJointSetHinge2Param(joint, dParamLoStop, -limit);
        // A proportional controller: the further the wheel is from its target, the faster it
        // turns. With a steering demand of 0.2 and wheel 2 at angle 0, the speed is (-0.2 - 0) *
        // 10 = -2 rad/s, shrinking as the angle closes in.
        dJointSetHinge2Param(joint, dParamVel, (wheel_target - angle) * SteeringGain);
        dJointSetHinge2Param(joint, dParamVel2, odd(w) ? speed : -speed);
    }
    // m_positions still holds the previous step's pose here; copying after read_back would make
    // both positions equal.
    for (int i = 0; i < 3; i++) m_previousPosition[i] = m_positions[0][i];
    read_back();
    m_touch = Untouched;
}

void Car::draw() {
    const float white[4] = {1, 1, 1, 1};
    draw_parts(m_positions, m_orientations, white);
}

void Car::draw_parts(const float (*positions)[3], const float (*orientations)[4], const float colour[4],
                     bool textured) {
    if (textured) m_chassis.bind_texture();
    glColor4f(colour[0], colour[1], colour[2], colour[3]);
    // Part 0 uses the chassis mesh and the other four share the single wheel mesh, under the
    // texture bound above. Each place is paired with a pop, so poses do not build on one another.
    for (int part = 0; part < Parts; part++) {
        m_chassis.place(positions[part], orientations[part]);
        if (part == 0)
            m_chassis.mesh()->draw();
        else
            m_wheel->draw();
        m_chassis.pop();
    }
    if (textured) m_chassis.unbind_texture();
}

// Only the chassis casts a shadow; the wheels have none.
void Car::build_shadow(const float light[3]) { m_chassis.build_shadow(light, m_positions[0], m_orientations[0]); }

void Car::draw_shadow() { m_chassis.draw_shadow(m_positions[0], m_orientations[0]); }

// The first code since the last update is kept; later contacts in the same step do not replace it.
void Car::touch(int code) {
    if (m_touch == Untouched) m_touch = code;
}

void Car::throttle(const float& delta) { bounded_add(m_throttle, delta, ThrottleBound); }

void Car::steer(const float& value, const bool& absolute) {
    // An absolute value skips the bound; the joint stops set in update still limit how far the
    // wheels turn.
    if (absolute)
        m_steering = value;
    else
        bounded_add(m_steering, value, SteeringBound);
}

void Car::push(const float force[3], const float offset[3]) {
    // ODE clears accumulated forces after each step, so a push acts for one step and a lasting one
    // must be repeated.
    dBodyAddForceAtRelPos(m_chassisBody, force[0], force[1], force[2], offset[0], offset[1], offset[2]);
}
