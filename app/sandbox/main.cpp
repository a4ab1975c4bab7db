// frimble-sandbox: the game's scene, built in its set-up order and stepped
// three times a frame, seen lit with shadows from a fixed view, until the
// game's own play phase takes its place.
//
//   frimble-sandbox [-data data.zip] [-width w] [-height h] [-settle seconds]
//                   [-frames n] [-screenshot file.png] [-noshadow] [-drive]
//
// Arrows drive the car, space pushes it over, q quits. -drive holds full
// throttle. -settle steps the world that long before the first frame. With
// -screenshot the frame after n frames (default 3) is saved as PNG and the
// program ends.

#include <GL/gl.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "app/sandbox/SandboxStage.h"
#include "app/viewer/Screenshot.h"
#include "assets/DataLibrary.h"
#include "mirel/core/Error.h"
#include "sim/DynamicsWorld.h"
#include "sim/OdeHandlers.h"
#include "sim/SceneCast.h"
#include "sound/SoundSystem.h"
#include "tesk/gl/GLDevice.h"

namespace {

const char Usage[] =
    "usage: frimble-sandbox [-data data.zip] [-width w] [-height h] [-settle seconds]\n"
    "                       [-frames n] [-screenshot file.png] [-noshadow] [-drive]\n";

enum : int { KeyLeft = 0xff51, KeyUp = 0xff52, KeyRight = 0xff53, KeyDown = 0xff54, KeySpace = 0x20 };
constexpr int StepsPerFrame = 3;
constexpr float StepTime = 0.025f; // seconds
constexpr float ThrottleStep = 0.125f;
constexpr float SteerStep = 0.06125f;
const float FlipOffset[3] = {0, 3, 0};

const float MaterialAmbient[4] = {0.2f, 0.2f, 0.2f, 1};
const float MaterialDiffuse[4] = {0.5f, 0.5f, 0.5f, 1};
const float MaterialSpecular[4] = {0.5f, 0.5f, 0.5f, 1};
constexpr float MaterialShininess = 25;

struct Options {
    std::string data = "data.zip";
    std::string screenshot;
    int width = 640;
    int height = 480;
    float settle = 0; // seconds
    int frames = 3;
    bool shadows = true;
    bool drive = false;
};

bool parse(int argc, char** argv, Options& o) {
    for (int i = 1; i < argc; i++) {
        std::string a = argv[i];
        bool has_value = i + 1 < argc;
        if (a == "-data" && has_value) o.data = argv[++i];
        else if (a == "-screenshot" && has_value) o.screenshot = argv[++i];
        else if (a == "-width" && has_value) o.width = std::atoi(argv[++i]);
        else if (a == "-height" && has_value) o.height = std::atoi(argv[++i]);
        else if (a == "-frames" && has_value) o.frames = std::atoi(argv[++i]);
        else if (a == "-settle" && has_value) o.settle = static_cast<float>(std::atof(argv[++i]));
        else if (a == "-noshadow") o.shadows = false;
        else if (a == "-drive") o.drive = true;
        else return false;
    }
    return o.width > 0 && o.height > 0 && o.frames >= 0 && o.settle >= 0;
}

void drive(Tesk::Device3D& device, DynamicsWorld& world, bool full_throttle) {
    DynamicsPlayer* car = world.player();
    if (full_throttle || device.key_down(KeyUp)) car->throttle(ThrottleStep);
    if (device.key_down(KeyDown)) car->throttle(-ThrottleStep);
    if (device.key_down(KeyLeft)) car->steer(SteerStep, false);
    if (device.key_down(KeyRight)) car->steer(-SteerStep, false);
    if (device.key_down(KeySpace)) {
        float g[3];
        world.gravity(g);
        const float force[3] = {-100 * g[0], -100 * g[1], -100 * g[2]};
        car->push(force, FlipOffset);
    }
}

} // namespace

int main(int argc, char** argv) {
    Options o;
    if (!parse(argc, argv, o)) {
        std::fputs(Usage, stderr);
        return 2;
    }
    GLTesk::GLDevice device;
    device.set_title("frimble-sandbox");
    Tesk::Status status = device.mode(o.width, o.height, false, 24);
    device.set_stencil_bits(8);
    if (status == Tesk::Ok) status = device.open();
    if (status != Tesk::Ok) {
        std::fprintf(stderr, "frimble-sandbox: %s\n", Tesk::status_message(status));
        return 1;
    }
    glMaterialfv(GL_FRONT_AND_BACK, GL_AMBIENT, MaterialAmbient);
    glMaterialfv(GL_FRONT_AND_BACK, GL_DIFFUSE, MaterialDiffuse);
    glMaterialfv(GL_FRONT_AND_BACK, GL_SPECULAR, MaterialSpecular);
    glMaterialf(GL_FRONT_AND_BACK, GL_SHININESS, MaterialShininess);

    install_ode_handlers();
    DataLibrary library;
    DynamicsWorld* world = DynamicsWorld::instance();
    SceneCast cast;
    try {
        library.open(o.data.c_str());
        SoundSystem::instance()->init_sdl("dummy"); // silent, but the keyboard hops to its tune
        world->init(&device, &library, 64);
        cast = populate_scene(*world);
    } catch (const mirel::BaseError& error) {
        library.close();
        error.print();
        device.close();
        return 1;
    }
    library.close();

    SandboxStage stage(o.shadows);
    world->set_stage(&stage);
    for (float t = 0; t < o.settle; t += StepTime) world->step(StepTime);
    bool saved = false;
    for (int frame = 0; device.running(); frame++) {
        drive(device, *world, o.drive);
        for (int i = 0; i < StepsPerFrame; i++) world->step(StepTime);
        world->render(2);
        if (!o.screenshot.empty() && frame >= o.frames) {
            saved = save_screenshot(o.screenshot.c_str(), o.width, o.height);
            break;
        }
        device.update();
    }
    DynamicsWorld::destroy_instance();
    SoundSystem::instance()->shutdown();
    device.close();
    if (!o.screenshot.empty()) return saved ? 0 : 1;
    return 0;
}
