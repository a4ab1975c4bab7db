// Opens the device, runs set-up, intro and play in turn and tears the run down.

#include "app/RunGame.h"

#include "app/ErrorText.h"
#include "app/GameScene.h"
#include "app/Intro.h"
#include "app/PlayGame.h"
#include "app/input/Gamepads.h"
#include "sim/DynamicsWorld.h"
#include "sound/SoundSystem.h"
#include "tesk/Device.h"
#include "tesk/Texture.h"
#include "tesk/gl/GLDevice.h"

namespace {

constexpr const char* WindowTitle = "frimble by brask";
constexpr int ShadowStencilBits = 8;

// Tears the run down on every way out, errors included: the world, the
// intro's and the scene's leftovers, the sound, then the device. A
// full-screen game must not leave the screen in its video mode.
class RunGuard {
public:
    explicit RunGuard(Tesk::Device3D* device) : m_device(device) {}
    ~RunGuard() {
        DynamicsWorld::destroy_instance();
        m_scene.cast = SceneCast();
        release_intro(m_scene.intro);
        m_scene.font_texture.reset();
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
    Tesk::Status status = device->mode(static_cast<int>(options.width), static_cast<int>(options.height),
                                       options.fullscreen, static_cast<int>(options.depth));
    // mode() resets the stencil request, so it has to come after.
    if (options.detail == DetailFull) device->set_stencil_bits(ShadowStencilBits);
    if (status == Tesk::Ok) status = device->open();
    if (status != Tesk::Ok) {
        error_text.printf("Couldn't set up rendering device: %s", Tesk::status_message(status));
        return -1;
    }
    run.opened();

    if (!stages.setup(*device, options, run.scene())) return -1;
    if (stages.intro(*device, run.scene())) stages.play(*device, options, run.scene());
    return 0;
}

int run_game(const LaunchOptions& options) { return run_game(options, new GLTesk::GLDevice); }
