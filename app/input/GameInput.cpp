// Keys through the key table and pads through Gamepads, merged into one
// value per frame.

#include "app/input/GameInput.h"

#include "app/input/Gamepads.h"
#include "app/input/KeyBindings.h"
#include "tesk/Device.h"

GameInput::GameInput(Gamepads* pads) : m_pads(pads) {}

void GameInput::arm(Tesk::Device& device) {
    for (int k = 0; k < GameKeyCount; k++) m_held[k] = key_held(device, static_cast<GameKey>(k));
    m_tapsSeen = true;
    if (m_pads) m_pads->arm();
}

const DriveInput& GameInput::read(Tesk::Device& device) {
    m_input = DriveInput();
    const bool taps = !m_tapsSeen;
    m_tapsSeen = false;
    // A key counts as down on a frame it is held, or when it went down and
    // up again in between; a press begins when it went down since the last
    // read (a device that records no taps shows it as a newly held key).
    bool down[GameKeyCount];
    bool began[GameKeyCount];
    for (int k = 0; k < GameKeyCount; k++) {
        const auto key = static_cast<GameKey>(k);
        const bool held = key_held(device, key);
        const bool tapped = taps && key_tapped(device, key);
        down[k] = held || tapped;
        began[k] = tapped || (held && !m_held[k]);
        m_held[k] = held;
    }
    for (int i = 0; i < DriveKeyCount; i++)
        if (down[DriveKeys[i].key]) m_input.drive[DriveKeys[i].control] = 1;
    for (int i = 0; i < ActionKeyCount; i++) {
        const ActionKey& a = ActionKeys[i];
        if (down[a.key]) m_input.down[a.action] = true;
        if (began[a.key]) m_input.pressed[a.action] = true;
    }
    for (int i = 0; i < ChordKeyCount; i++) {
        const ChordKey& c = ChordKeys[i];
        if (!down[c.held]) continue;
        if (down[c.key]) m_input.down[c.action] = true;
        if (began[c.key]) m_input.pressed[c.action] = true;
    }
    if (m_pads) m_pads->read(m_input);
    return m_input;
}
