// Tracks the game keys from frame to frame to see where a press begins.

#include "app/KeyPresses.h"

#include "tesk/Device.h"

bool key_held(Tesk::Device& device, GameKey key) { return device.key_down(KeyCodes[key]); }

void KeyPresses::arm(Tesk::Device& device) {
    for (int k = 0; k < GameKeyCount; k++) {
        m_held[k] = key_held(device, static_cast<GameKey>(k));
        m_before[k] = m_held[k];
    }
}

void KeyPresses::read(Tesk::Device& device) {
    for (int k = 0; k < GameKeyCount; k++) {
        m_before[k] = m_held[k];
        m_held[k] = key_held(device, static_cast<GameKey>(k));
    }
}
