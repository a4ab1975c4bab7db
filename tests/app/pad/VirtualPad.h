#pragma once

// A game controller for the tests: SDL's own virtual joystick, of the game
// controller kind, which SDL maps itself (joystick axis i is controller axis
// i, button i is button i), plugged in and out at will.

#include <SDL.h>

#include <cstdint>

namespace pad_test {

class VirtualPad {
public:
    // Plugged in at once; SDL's joystick part must be running.
    explicit VirtualPad(bool with_rumble = false);
    ~VirtualPad();
    VirtualPad(const VirtualPad&) = delete;
    VirtualPad& operator=(const VirtualPad&) = delete;

    bool ok() const { return m_joystick != nullptr; }
    void plug();
    void unplug();
    // SDL's id of the pad while plugged in; a new one at every plug.
    SDL_JoystickID instance_id() const { return m_id; }
    SDL_JoystickGUID guid() const;

    // Values apply at SDL's next joystick update.
    void button(SDL_GameControllerButton button, bool down);
    void axis(SDL_GameControllerAxis axis, int16_t value);
    // 0 at rest .. 1 pulled fully.
    void trigger(SDL_GameControllerAxis axis, float travel);
    // The button goes down and up again before the game reads it.
    void tap(SDL_GameControllerButton button);

    // Rumbles asked for, not counting SDL's own stops.
    int rumbles() const { return m_rumbles; }
    uint16_t last_rumble() const { return m_lastRumble; }

private:
    static int on_rumble(void* data, uint16_t low, uint16_t high);

    bool m_withRumble;
    SDL_Joystick* m_joystick = nullptr;
    SDL_JoystickID m_id = -1;
    int m_rumbles = 0;
    uint16_t m_lastRumble = 0;
};

} // namespace pad_test
