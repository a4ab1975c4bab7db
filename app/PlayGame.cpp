// The play frame: the input, three world steps, the drawing pass, the win test and the HUD.

#include "app/PlayGame.h"

#include <cmath>

#include "app/CameraMotion.h"
#include "app/CarControl.h"
#include "app/Font.h"
#include "app/Hud.h"
#include "app/PlayState.h"
#include "app/ScenePasses.h"
#include "app/input/GameInput.h"
#include "app/input/Gamepads.h"
#include "app/records/PlayRecords.h"
#include "sim/Car.h"
#include "sim/DynamicsPlayer.h"
#include "sim/DynamicsWorld.h"
#include "sim/Present.h"
#include "tesk/Device.h"

namespace {

constexpr float StepSeconds = 0.025f;
constexpr int StepsPerFrame = 3;
constexpr float ThrottleStep = 0.125f;
constexpr float SteerStep = 0.06125f;
constexpr float PushPerGravity = -100.0f;
const float PushOffset[3] = {0, 3, 0}; // above the chassis centre, chassis frame
constexpr float GravityY = 9.8f;
constexpr int StartMessageFrames = 128;
constexpr int CameraMessageFrames = 128;
constexpr int RestartMessageFrames = 30;
constexpr uint32_t RumbleMilliseconds = 120;
constexpr float PresentRumble = 0.5f; // of full strength
constexpr float LandingRumble = 0.8f;

struct PlayPhase {
    Tesk::Device3D& device;
    DynamicsWorld& world;
    Font& font;
    const PlayTiming& timing;
    GameInput input;
    PlayRecords records;
    Car* car; // the ghost's poses and meshes; null for any other player
    PlayState play{};
    HudState hud{};
    HudFrame hud_frame{};
    float fall_speed = 0;       // the car's, along gravity, over the last frame
    float car_position[3] = {}; // at the end of the last frame
};

// Each part of the drive on its own, so that keys held against each other
// act one after the other. A key or a pad at full travel makes the same call.
void drive(PlayPhase& p, DynamicsPlayer& car, const DriveInput& in) {
    const float* d = in.drive;
    if (d[DriveForward] > 0)
        car.throttle(demand_step(*car.throttle_value(), d[DriveForward], ThrottleStep, CarThrottleBound, 0));
    if (d[DriveReverse] > 0)
        car.throttle(-demand_step(-*car.throttle_value(), d[DriveReverse], ThrottleStep, CarThrottleBound, 0));
    if (d[DriveLeft] > 0)
        car.steer(demand_step(*car.steering_value(), d[DriveLeft], SteerStep, CarSteeringBound, CarSteeringDeadZone),
                  false);
    if (d[DriveRight] > 0)
        car.steer(-demand_step(-*car.steering_value(), d[DriveRight], SteerStep, CarSteeringBound, CarSteeringDeadZone),
                  false);
    if (d[DriveCentre] > 0) car.steer(0, true);
    if (d[DrivePush] > 0) {
        float g[3];
        p.world.gravity(g);
        const float force[3] = {g[0] * PushPerGravity, g[1] * PushPerGravity, g[2] * PushPerGravity};
        car.push(force, PushOffset);
    }
}

void choose_camera(PlayPhase& p, const DriveInput& in, InputAction action, CameraMode mode) {
    if (!in.pressed[action]) return;
    set_status(p.hud, select_camera(*p.world.camera(), mode), CameraMessageFrames);
}

void restart(PlayPhase& p) {
    const char* message = restart_play(p.play, p.timing.clock());
    if (!message) return;
    set_status(p.hud, message, RestartMessageFrames);
    presents_collected = 0;
    p.world.reset();
    p.records.begin_round();
}

void pause_or_resume(PlayPhase& p) {
    toggle_pause(p.play, p.timing.clock());
    p.hud.help = false;
}

// Begin and the cameras act on the frame a press begins; the rest while held.
void apply_input(PlayPhase& p, const DriveInput& in) {
    // The driving pad pulled out: as if its player had paused.
    if (in.driver_lost && !p.play.paused) pause_or_resume(p);
    if (in.pressed[ActionBegin]) pause_or_resume(p);
    DynamicsPlayer* car = p.world.player();
    if (!p.play.paused && car) drive(p, *car, in);
    if (in.down[ActionHelp]) {
        p.hud.help = true;
        pause_play(p.play, p.timing.clock());
    }
    choose_camera(p, in, ActionCameraNear, CameraNear);
    choose_camera(p, in, ActionCameraFar, CameraFar);
    choose_camera(p, in, ActionCameraChase, CameraChase);
    if (in.pressed[ActionCameraNext]) set_status(p.hud, next_camera(*p.world.camera()), CameraMessageFrames);
    if (in.down[ActionRestart]) restart(p);
    if (in.down[ActionGravityUp]) p.world.set_gravity(0, GravityY, 0);
    if (in.down[ActionGravityDown]) p.world.set_gravity(0, -GravityY, 0);
    if (in.pressed[ActionFullscreen]) p.device.toggle_fullscreen();
    if (in.pressed[ActionGhost]) p.records.toggle_ghost(p.hud);
}

// The car's speed along gravity over the frame's steps (positive falling):
// over the whole frame, so that a car tumbling on its wheels is no fall.
float fall_speed(DynamicsWorld& world, const float now[3], const float before[3]) {
    float g[3];
    world.gravity(g);
    const float length = std::sqrt(g[0] * g[0] + g[1] * g[1] + g[2] * g[2]);
    if (length <= 0) return 0;
    float along = 0;
    for (int i = 0; i < 3; i++) along += (now[i] - before[i]) * g[i];
    return along / (length * StepSeconds * StepsPerFrame);
}

// A short buzz of the driving pad for a present collected and a hard landing.
void rumble(PlayPhase& p, int collected_before) {
    DynamicsPlayer* car = p.world.player();
    const float fall_before = p.fall_speed;
    p.fall_speed = 0;
    if (car) {
        const float* now = car->position();
        p.fall_speed = fall_speed(p.world, now, p.car_position);
        for (int i = 0; i < 3; i++) p.car_position[i] = now[i];
    }
    Gamepads* pads = p.input.pads();
    if (!pads || p.play.paused) return;
    if (presents_collected > collected_before) pads->rumble(PresentRumble, RumbleMilliseconds);
    if (hard_landing(fall_before, p.fall_speed)) pads->rumble(LandingRumble, RumbleMilliseconds);
}

void step_world(DynamicsWorld& world) {
    for (int i = 0; i < StepsPerFrame; i++) world.step(StepSeconds);
}

void check_for_win(PlayPhase& p) {
    const ClockTime now = p.timing.clock();
    const bool won = !p.play.paused && check_win(p.play, now, presents_collected, presents_total);
    p.records.frame(p.play, now, p.car, won);
}

void draw_ghost(PlayPhase& p, int detail) {
    if (!p.car || !p.world.device() || !p.world.camera()->transform) return; // nothing was drawn
    p.records.draw_ghost(p.device, detail, p.world.light_position(), *p.car, p.play, p.timing.clock());
}

void draw_hud(PlayPhase& p) {
    HudInputs in;
    in.now = p.timing.clock();
    in.presents_collected = presents_collected;
    in.presents_total = presents_total;
    layout_hud(p.hud, p.play, in, p.hud_frame);
    p.records.add_hud_lines(p.play, p.hud, p.hud_frame);
    draw_hud_frame(p.font, p.hud_frame);
    if (p.timing.observer) p.timing.observer->play_frame(p.play, p.hud, p.hud_frame);
}

} // namespace

void play_game(Tesk::Device3D& device, const LaunchOptions& options, Font& font, const PlayTiming& timing) {
    Gamepads& pads = Gamepads::instance();
    pads.start();
    GameRecords records(DataFolder::user_folder());
    records.load();
    DynamicsWorld& world = *DynamicsWorld::instance();
    PlayPhase p{
        device, world, font, timing, GameInput(&pads), PlayRecords(records), dynamic_cast<Car*>(world.player())};
    if (DynamicsPlayer* car = p.world.player())
        for (int i = 0; i < 3; i++) p.car_position[i] = car->position()[i];
    clear_to_black(device);
    begin_play(p.play, timing.clock());
    set_status(p.hud, "find the presents and collect them all..", StartMessageFrames);
    p.records.begin_round();
    p.input.arm(device);
    FramePacer pacer(timing.frame_seconds);

    while (device.running()) {
        const DriveInput& in = p.input.read(device); // the keys and every pad, once
        if (in.down[ActionQuit]) break;
        apply_input(p, in); // driving, pause, help, cameras, restart, gravity
        int collected = presents_collected;
        step_world(p.world);            // three fixed steps, each ending with the camera's motion
        rumble(p, collected);           // the pad feels a present collected and a hard landing
        p.world.render(options.detail); // the 3D scene, clear included
        draw_ghost(p, options.detail);  // the best run, translucent, over the scene
        check_for_win(p);               // stops the timer when the last present is in; records the run
        draw_hud(p);                    // status line, timer, presents, banner, help
        device.update();                // shows the frame and takes in the window's events
        pacer.wait();                   // no more than 60 frames a second
    }
}
