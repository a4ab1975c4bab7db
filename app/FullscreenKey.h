#pragma once

// The full-screen toggle: F11, or Enter with Alt held, on the frame the press begins.

namespace Tesk {
class Device3D;
}

// Kept apart from the game's own keys: it acts on the device, not on the
// play, and works the same in the intro and the play phase.
class FullscreenKey {
public:
    // Keys held now count only after they have been let go.
    void arm(Tesk::Device3D& device);
    // Once per frame: toggles the device's full screen on the frame a press
    // begins. True when it asked for the toggle.
    bool read(Tesk::Device3D& device);

private:
    bool m_before = false;
};
