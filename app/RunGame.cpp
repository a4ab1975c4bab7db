// Opens the device, runs set-up, intro and play in turn and tears the run down.

#include "app/RunGame.h"

#include <cstdio>

#include "app/ErrorText.h"
#include "app/GameScene.h"
#include "app/Intro.h"
#include "app/PlayGame.h"
#include "app/input/Gamepads.h"
#include "sim/DynamicsWorld.h"
#include "sound/SoundSystem.h"
#include "tesk/Device.h"
#include "tesk/gl/GLDevice.h"

namespace {

constexpr const char* WindowTitle = "frimble by brask";
constexpr int ShadowStencilBits = 8;
// The desktop entry's StartupWMClass names the class.
constexpr const char* WindowInstance = "frimble";
constexpr const char* WindowClass = "Frimble";

// Full screen that the display cannot give by changing its video mode is
// played at the desktop's own size instead: the statuses of a mode that
// cannot be found or switched to.
bool desktop_instead(const LaunchOptions& options, Tesk::Status status) {
    return options.fullscreen && (status == Tesk::NoVideoMode || status == Tesk::VideoModeChangeFailed);
}

Tesk::Status desktop_fullscreen(Tesk::Device3D& device, const LaunchOptions& options) {
    return device.desktop_fullscreen_mode(static_cast<int>(options.width), static_cast<int>(options.height),
                                          static_cast<int>(options.depth));
}

// mode() and open(), with full screen at the desktop's size where the video
// mode cannot change, at either step.
Tesk::Status open_device(Tesk::Device3D& device, const LaunchOptions& options, Tesk::Status* refused) {
    Tesk::Status status = device.mode(static_cast<int>(options.width), static_cast<int>(options.height),
                                      options.fullscreen, static_cast<int>(options.depth));
    if (desktop_instead(options, status)) {
        *refused = status;
        status = desktop_fullscreen(device, options);
    }
    // mode() resets the stencil request, so it has to come after.
    if (options.detail == DetailFull) device.set_stencil_bits(ShadowStencilBits);
    if (status != Tesk::Ok) return status;
    device.set_window_class(WindowInstance, WindowClass);
    status = device.open();
    if (!desktop_instead(options, status) || *refused != Tesk::Ok) return status;
    // The switch failed with the window already made: start again without one.
    *refused = status;
    device.close();
    status = desktop_fullscreen(device, options);
    if (options.detail == DetailFull) device.set_stencil_bits(ShadowStencilBits);
    if (status != Tesk::Ok) return status;
    return device.open();
}

// Tears the run down on every way out, errors included: the world, the
// intro's and the scene's leftovers, the sound, then the device. A
// full-screen game must not leave the screen in its video mode.
class RunGuard {
public:
    explicit RunGuard(Tesk::Device3D* device) : m_device(device) {}
    ~RunGuard() {
        release_scene(m_scene);
        SoundSystem::shutdown_instance();
        Gamepads::shutdown_instance();
        if (m_opened) m_device->close();
        delete m_device;
    }
    RunGuard(const RunGuard&) = delete;
    RunGuard& operator=(const RunGuard&) = delete;

    Tesk::Device3D& device() { return *m_device; }
    GameScene& scene() { return m_scene; }
    void opened() { m_opened = true; }

private:
    Tesk::Device3D* m_device;
    GameScene m_scene;
    bool m_opened = false;
};

bool intro_stage(Tesk::Device3D& device, GameScene& scene) {
    return run_intro(device, scene.font, scene.intro, FramePacer::SixtyHertz);
}

void play_stage(Tesk::Device3D& device, const LaunchOptions& options, GameScene& scene) {
    play_game(device, options, scene.font);
}

} // namespace

const GameStages& game_stages() {
    static const GameStages stages = {setup_scene, intro_stage, play_stage};
    return stages;
}

int run_game(const LaunchOptions& options, Tesk::Device3D* device, const GameStages& stages) {
    RunGuard run(device);
    device->set_title(WindowTitle);
    Tesk::Status refused = Tesk::Ok;
    Tesk::Status status = open_device(*device, options, &refused);
    if (status != Tesk::Ok) {
        error_text.printf("Couldn't set up rendering device: %s", Tesk::status_message(status));
        return -1;
    }
    run.opened();
    // A platform may also carry on at the desktop's size by itself when its switch fails.
    if (refused == Tesk::Ok && options.fullscreen && !device->fullscreen() && device->fullscreen_now())
        refused = Tesk::VideoModeChangeFailed;
    if (refused != Tesk::Ok)
        std::fprintf(stderr, "%s: playing full screen at the desktop's size instead\n", Tesk::status_message(refused));

    if (!stages.setup(*device, options, run.scene())) return -1;
    if (stages.intro(*device, run.scene())) stages.play(*device, options, run.scene());
    return 0;
}

int run_game(const LaunchOptions& options) { return run_game(options, new GLTesk::GLDevice); }
