#include "app/RunGame.h"

#include "app/ErrorText.h"
#include "app/PlayGame.h"
#include "sound/SoundSystem.h"
#include "tesk/Device.h"
#include "tesk/gl/GLDevice.h"

namespace {
constexpr const char* WindowTitle = "frimble by brask";
constexpr int ShadowStencilBits = 8;

// In a fixed order: sound before the device.
void tear_down(Tesk::Device3D* device) {
    SoundSystem::instance()->shutdown();
    device->close();
    delete device;
}

} // namespace

int run_game(const LaunchOptions& options, Tesk::Device3D* device) {
    device->set_title(WindowTitle);
    Tesk::Status status = device->mode(static_cast<int>(options.width), static_cast<int>(options.height),
                                       options.fullscreen, static_cast<int>(options.depth));
    // mode() resets the stencil request, so it has to come after.
    if (options.detail == DetailFull) device->set_stencil_bits(ShadowStencilBits);
    if (status == Tesk::Ok) status = device->open();
    if (status != Tesk::Ok) {
        error_text.printf("Couldn't set up rendering device: %s", Tesk::status_message(status));
        delete device;
        return -1;
    }

    try {
        play_game(*device, options);
    } catch (...) {
        // The error goes on to the entry, but not with the screen still in
        // the game's video mode.
        tear_down(device);
        throw;
    }
    tear_down(device);
    return 0;
}

int run_game(const LaunchOptions& options) { return run_game(options, new GLTesk::GLDevice); }
