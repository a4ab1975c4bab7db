#pragma once

// Every game controller plugged in, through SDL's GameController API: pads
// come and go while the game runs, and each of them drives.

#include <cstdint>
#include <cstdio>
#include <vector>

#include "app/input/DriveInput.h"

struct _SDL_GameController;

class Gamepads {
public:
    // The one set of the process, made on first use.
    static Gamepads& instance();
    // Closes every pad and stops SDL's controller part; the next instance()
    // starts afresh.
    static void shutdown_instance();

    Gamepads();
    ~Gamepads();
    Gamepads(const Gamepads&) = delete;
    Gamepads& operator=(const Gamepads&) = delete;

    // Starts SDL's controller part once, with the player's mapping file
    // loaded before any pad opens (its complaints go to errors). False when
    // SDL refuses: the game then plays with the keys alone.
    bool start(std::FILE* errors = stderr);
    bool started() const { return m_started; }

    // Takes in SDL's events: pads plugged in are opened, pads pulled out
    // closed, button presses noted. Then adds what every pad holds to input:
    // each drive part the furthest any pad or key gives, each action down or
    // pressed if any pad has it so. A press counts on one read only.
    void read(DriveInput& input);
    // Buttons held now count as presses only once they are let go: the
    // Start that skipped the intro does not begin the game too.
    void arm();

    // A short buzz of the pad that drove last, if it can (strength 0..1).
    void rumble(float strength, uint32_t milliseconds);

    int count() const { return static_cast<int>(m_pads.size()); }
    // The instance id of the pad that drove last; -1 when none has or it is gone.
    int32_t driver() const { return m_driver; }

private:
    struct Pad {
        _SDL_GameController* controller;
        int32_t id;      // SDL's instance id: a pad plugged in again gets a new one
        uint32_t held;   // buttons held at the last read, bit per SDL button
        uint32_t tapped; // buttons that went down since the last read
        bool can_rumble;
    };

    void take_events(DriveInput& input);
    void open(int device_index);
    void close(int32_t id, DriveInput& input);
    Pad* find(int32_t id);
    // Adds one pad's state to input; true when it drives or acts this frame.
    bool add_pad(Pad& pad, DriveInput& input);

    std::vector<Pad> m_pads; // grows only when pads are plugged in
    int32_t m_driver = -1;
    bool m_started = false;
    bool m_failed = false;
};
