#pragma once

// Tells the frame on which a key press begins from the frames it is held on.

#include "app/Keys.h"

namespace Tesk {
class Device;
}

class KeyPresses {
public:
    // Keys held now count only after they have been let go: the Space that
    // ended the intro does not also start the game.
    void arm(Tesk::Device& device);

    // Reads the keys once per frame, before pressed() is asked.
    void read(Tesk::Device& device);

    // True on the frame the key went down.
    bool pressed(GameKey key) const { return m_held[key] && !m_before[key]; }

private:
    bool m_held[GameKeyCount] = {};
    bool m_before[GameKeyCount] = {};
};
