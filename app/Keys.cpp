// The device's answers for the game's keys.

#include "app/Keys.h"

#include "tesk/Device.h"

bool key_held(Tesk::Device& device, GameKey key) { return KeyCodes[key] != 0 && device.key_down(KeyCodes[key]); }

bool key_tapped(const Tesk::Device& device, GameKey key) {
    return KeyCodes[key] != 0 && device.key_pressed(KeyCodes[key]);
}
