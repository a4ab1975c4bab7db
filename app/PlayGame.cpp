// The play frame: the keys, three world steps, the drawing pass, the win test and the HUD.

#include "app/PlayGame.h"

#include "app/CameraMotion.h"
#include "app/Font.h"
#include "app/Hud.h"
#include "app/KeyPresses.h"
#include "app/Keys.h"
#include "app/PlayState.h"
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

struct PlayPhase {
    Tesk::Device3D& device;
    DynamicsWorld& world;
    Font& font;
    const PlayTiming& timing;
    PlayState play;
    HudState hud;
    HudFrame hud_frame;
    KeyPresses keys;
    PlayRecords records;
    Car* car; // the ghost's poses and meshes; null for any other player
};

bool held(PlayPhase& p, GameKey key) { return key_held(p.device, key); }

void drive(PlayPhase& p, DynamicsPlayer& car) {
    if (held(p, KeyUp)) car.throttle(ThrottleStep);
    if (held(p, KeyDown)) car.throttle(-ThrottleStep);
    if (held(p, KeyLeft)) car.steer(SteerStep, false);
    if (held(p, KeyRight)) car.steer(-SteerStep, false);
    if (held(p, KeyKeypad5)) car.steer(0, true);
    if (held(p, KeyControl)) {
        float g[3];
        p.world.gravity(g);
        const float force[3] = {g[0] * PushPerGravity, g[1] * PushPerGravity, g[2] * PushPerGravity};
        car.push(force, PushOffset);
    }
}

void choose_camera(PlayPhase& p, GameKey key, CameraMode mode) {
    if (!p.keys.pressed(key)) return;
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

// Space, F2, F3 and F4 act on the frame a press begins; the rest while held.
void handle_keys(PlayPhase& p) {
    p.keys.read(p.device);
    if (p.keys.pressed(KeySpace)) {
        toggle_pause(p.play, p.timing.clock());
        p.hud.help = false;
    }
    DynamicsPlayer* car = p.world.player();
    if (!p.play.paused && car) drive(p, *car);
    if (held(p, KeyF1)) {
        p.hud.help = true;
        pause_play(p.play, p.timing.clock());
    }
    choose_camera(p, KeyF2, CameraNear);
    choose_camera(p, KeyF3, CameraFar);
    choose_camera(p, KeyF4, CameraChase);
    if (held(p, KeyF5)) restart(p);
    if (held(p, KeyF8)) p.world.set_gravity(0, GravityY, 0);
    if (held(p, KeyF9)) p.world.set_gravity(0, -GravityY, 0);
    if (p.keys.pressed(KeyG)) p.records.toggle_ghost(p.hud);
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
    GameRecords records(DataFolder::user_folder());
    records.load();
    DynamicsWorld& world = *DynamicsWorld::instance();
    PlayPhase p{device, world, font, timing, {}, {}, {}, {}, PlayRecords(records), dynamic_cast<Car*>(world.player())};
    device.clear_depth(1.0f);
    device.clear_color(0, 0, 0, 1);
    device.clear_stencil(0);
    device.clear(Tesk::ClearColor | Tesk::ClearDepth);
    begin_play(p.play, timing.clock());
    set_status(p.hud, "find the presents and collect them all..", StartMessageFrames);
    p.records.begin_round();
    p.keys.arm(device);
    FramePacer pacer(timing.frame_seconds);

    while (device.running()) {
        handle_keys(p);                 // driving, pause, help, cameras, restart, gravity
        step_world(p.world);            // three fixed steps, each ending with the camera's motion
        p.world.render(options.detail); // the 3D scene, clear included
        draw_ghost(p, options.detail);  // the best run, translucent, over the scene
        check_for_win(p);               // stops the timer when the last present is in; records the run
        draw_hud(p);                    // status line, timer, presents, banner, help
        device.update();                // shows the frame and takes in the window's events
        pacer.wait();                   // no more than 60 frames a second
    }
}
