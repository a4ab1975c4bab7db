#pragma once

// The one input layer between the platform and the play rules: every frame
// it turns the keys of the device and every game controller into one
// DriveInput.

#include "app/Keys.h"
#include "app/input/DriveInput.h"

class Gamepads;
namespace Tesk {
class Device;
}

class GameInput {
public:
    // pads: the controllers to read besides the keys; null for keys alone.
    explicit GameInput(Gamepads* pads);

    // Keys and buttons held now count as presses only after they have been
    // let go, and taps seen by the device's last update are old: the Space
    // that ended the intro does not also start the game.
    void arm(Tesk::Device& device);

    // Reads once per frame, after the device's update; allocates nothing.
    const DriveInput& read(Tesk::Device& device);
    const DriveInput& input() const { return m_input; }
    Gamepads* pads() const { return m_pads; }

private:
    Gamepads* m_pads;
    DriveInput m_input;
    bool m_held[GameKeyCount] = {}; // at the last read
    bool m_tapsSeen = false;        // the device's taps were read before the last arm
};
