// F11 and Alt+Enter toggle the window between full screen and its own size.

#include "app/FullscreenKey.h"

#include "tesk/Device.h"

namespace {

#ifdef _WIN32
// Virtual-key codes; Alt is VK_MENU, which the window keeps from its system key messages.
constexpr int ToggleKey = 0x7A; // VK_F11
constexpr int EnterKeys[] = {0x0D};
constexpr int AltKeys[] = {0x12};
#else
// X11 keysyms.
constexpr int ToggleKey = 0xffc8;             // F11
constexpr int EnterKeys[] = {0xff0d, 0xff8d}; // Return, KP_Enter
constexpr int AltKeys[] = {0xffe9, 0xffea};   // Alt_L, Alt_R
#endif

bool any_down(Tesk::Device3D& device, const int* keys, int count) {
    for (int i = 0; i < count; i++)
        if (device.key_down(keys[i])) return true;
    return false;
}

bool toggle_held(Tesk::Device3D& device) {
    if (device.key_down(ToggleKey)) return true;
    const int enters = sizeof EnterKeys / sizeof EnterKeys[0];
    const int alts = sizeof AltKeys / sizeof AltKeys[0];
    return any_down(device, EnterKeys, enters) && any_down(device, AltKeys, alts);
}

} // namespace

void FullscreenKey::arm(Tesk::Device3D& device) { m_before = toggle_held(device); }

bool FullscreenKey::read(Tesk::Device3D& device) {
    bool held = toggle_held(device);
    bool pressed = held && !m_before;
    m_before = held;
    if (!pressed) return false;
    device.toggle_fullscreen();
    return true;
}
