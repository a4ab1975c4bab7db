#include "app/PlayGame.h"

#include "tesk/Device.h"

// The scene is not built yet: play shows cleared frames until the window closes.
void play_game(Tesk::Device3D& device, const LaunchOptions&) {
    device.clear_color(0, 0, 0, 1);
    while (device.running()) {
        device.clear(Tesk::ClearColor | Tesk::ClearDepth);
        device.update();
    }
}
