// Attaches, drives and detaches SDL's virtual game controller.

#include "VirtualPad.h"

namespace pad_test {

namespace {
constexpr int16_t TriggerRest = -32768; // the virtual trigger's raw range is the whole axis
constexpr float TriggerSpan = 65535.0f;
} // namespace

VirtualPad::VirtualPad(bool with_rumble) : m_withRumble(with_rumble) { plug(); }

VirtualPad::~VirtualPad() { unplug(); }

void VirtualPad::plug() {
    if (m_joystick) return;
    SDL_VirtualJoystickDesc desc;
    SDL_zero(desc);
    desc.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
    desc.type = SDL_JOYSTICK_TYPE_GAMECONTROLLER;
    desc.naxes = SDL_CONTROLLER_AXIS_MAX;
    desc.nbuttons = SDL_CONTROLLER_BUTTON_MAX;
    // Vendor and product 0, and no known name: no database entry takes it over.
    desc.name = "frimble test pad";
    if (m_withRumble) {
        desc.userdata = this;
        desc.Rumble = on_rumble;
    }
    int index = SDL_JoystickAttachVirtualEx(&desc);
    if (index < 0) return;
    m_joystick = SDL_JoystickOpen(index);
    if (!m_joystick) return;
    m_id = SDL_JoystickInstanceID(m_joystick);
    trigger(SDL_CONTROLLER_AXIS_TRIGGERLEFT, 0);
    trigger(SDL_CONTROLLER_AXIS_TRIGGERRIGHT, 0);
}

void VirtualPad::unplug() {
    if (!m_joystick) return;
    for (int i = 0; i < SDL_NumJoysticks(); i++) {
        if (SDL_JoystickGetDeviceInstanceID(i) != m_id) continue;
        SDL_JoystickDetachVirtual(i);
        break;
    }
    SDL_JoystickClose(m_joystick);
    m_joystick = nullptr;
    m_id = -1;
}

SDL_JoystickGUID VirtualPad::guid() const { return SDL_JoystickGetGUID(m_joystick); }

void VirtualPad::button(SDL_GameControllerButton button, bool down) {
    SDL_JoystickSetVirtualButton(m_joystick, button, down ? 1 : 0);
}

void VirtualPad::axis(SDL_GameControllerAxis axis, int16_t value) {
    SDL_JoystickSetVirtualAxis(m_joystick, axis, value);
}

void VirtualPad::trigger(SDL_GameControllerAxis axis, float travel) {
    this->axis(axis, static_cast<int16_t>(TriggerRest + static_cast<int>(travel * TriggerSpan)));
}

void VirtualPad::tap(SDL_GameControllerButton button) {
    this->button(button, true);
    SDL_JoystickUpdate();
    this->button(button, false);
}

// SDL ends a rumble whose time is up with a rumble of 0: that is no buzz.
int VirtualPad::on_rumble(void* data, uint16_t low, uint16_t high) {
    auto* pad = static_cast<VirtualPad*>(data);
    if (low == 0 && high == 0) return 0;
    pad->m_rumbles++;
    pad->m_lastRumble = low;
    return 0;
}

} // namespace pad_test
