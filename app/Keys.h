#pragma once

// The keys the game and the viewer read, and the platform's code for each.

namespace Tesk {
class Device;
}

enum GameKey : int {
    KeySpace,
    KeyUp,
    KeyDown,
    KeyLeft,
    KeyRight,
    KeyKeypad5,
    KeyControl,
    KeyF1,
    KeyF2,
    KeyF3,
    KeyF4,
    KeyF5,
    KeyF8,
    KeyF9,
    KeyA,
    KeyD,
    KeyS,
    KeyW,
    KeyQ,
    KeyEscape,
    KeyF11,
    KeyReturn,
    KeyKeypadEnter,
    KeyAltLeft,
    KeyAltRight,
    KeyG,
    GameKeyCount,
};

// X11 keysyms on Linux, virtual-key codes on Windows: one table per platform.
// 0 stands for a key the platform does not bind; no window holds code 0.
extern const int KeyCodes[GameKeyCount];

// Whether the key is held now.
bool key_held(Tesk::Device& device, GameKey key);
// Whether it went down during the device's last update, held now or not.
bool key_tapped(const Tesk::Device& device, GameKey key);
