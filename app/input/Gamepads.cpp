// Pads opened on SDL's device-added event by index and kept by instance id,
// their buttons and axes read once a frame, and their rumble.

#include "app/input/Gamepads.h"

#include <SDL.h>

#include "app/input/MappingFile.h"
#include "app/input/PadShaping.h"

namespace {

constexpr int ExpectedPads = 4; // room made at start; more only grow the list
constexpr float RumbleFull = 65535.0f;

struct PadDrive {
    SDL_GameControllerButton button;
    DriveControl control;
};
struct PadAction {
    SDL_GameControllerButton button;
    InputAction action;
};

// The layout, in SDL's standard names (south, east, west, north for A, B, X, Y).
const PadDrive PadDrives[] = {
    {SDL_CONTROLLER_BUTTON_A, DriveForward},         {SDL_CONTROLLER_BUTTON_DPAD_UP, DriveForward},
    {SDL_CONTROLLER_BUTTON_DPAD_DOWN, DriveReverse}, {SDL_CONTROLLER_BUTTON_DPAD_LEFT, DriveLeft},
    {SDL_CONTROLLER_BUTTON_DPAD_RIGHT, DriveRight},  {SDL_CONTROLLER_BUTTON_B, DrivePush},
    {SDL_CONTROLLER_BUTTON_X, DriveCentre},
};
const PadAction PadActions[] = {
    {SDL_CONTROLLER_BUTTON_START, ActionBegin},         {SDL_CONTROLLER_BUTTON_BACK, ActionHelp},
    {SDL_CONTROLLER_BUTTON_Y, ActionCameraNext},        {SDL_CONTROLLER_BUTTON_LEFTSHOULDER, ActionRestart},
    {SDL_CONTROLLER_BUTTON_RIGHTSHOULDER, ActionGhost},
};

uint32_t bit(int button) { return 1u << button; }

uint32_t buttons_held(SDL_GameController* controller) {
    uint32_t held = 0;
    for (int b = 0; b < SDL_CONTROLLER_BUTTON_MAX; b++)
        if (SDL_GameControllerGetButton(controller, static_cast<SDL_GameControllerButton>(b))) held |= bit(b);
    return held;
}

void drive_at_least(DriveInput& input, DriveControl control, float amount) {
    if (amount > input.drive[control]) input.drive[control] = amount;
}

Gamepads* s_instance = nullptr;

} // namespace

Gamepads& Gamepads::instance() {
    if (!s_instance) s_instance = new Gamepads;
    return *s_instance;
}

void Gamepads::shutdown_instance() {
    delete s_instance;
    s_instance = nullptr;
}

Gamepads::Gamepads() { m_pads.reserve(ExpectedPads); }

Gamepads::~Gamepads() {
    for (Pad& pad : m_pads) SDL_GameControllerClose(pad.controller);
    m_pads.clear();
    if (m_started) SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
}

bool Gamepads::start(std::FILE* errors) {
    if (m_started || m_failed) return m_started;
    // The game's window is not SDL's: without this SDL would take the game
    // for a program in the background and drop the pads' input.
    SDL_SetHint(SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS, "1");
    // SDL reads its own database and SDL_GAMECONTROLLERCONFIG here.
    if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) != 0) {
        m_failed = true;
        return false;
    }
    m_started = true;
    // Pads present now are announced by events not yet taken in, so every
    // pad opens after the player's mappings are in.
    load_mapping_file(mapping_file_path(), errors);
    return true;
}

Gamepads::Pad* Gamepads::find(int32_t id) {
    for (Pad& pad : m_pads)
        if (pad.id == id) return &pad;
    return nullptr;
}

void Gamepads::open(int device_index) {
    // A new mapping for a pad already seen announces it again.
    if (find(SDL_JoystickGetDeviceInstanceID(device_index))) return;
    SDL_GameController* controller = SDL_GameControllerOpen(device_index);
    if (!controller) return;
    SDL_Joystick* joystick = SDL_GameControllerGetJoystick(controller);
    Pad pad;
    pad.controller = controller;
    pad.id = SDL_JoystickInstanceID(joystick);
    // A button already held gives no event: it counts as held, not pressed.
    pad.held = buttons_held(controller);
    pad.tapped = 0;
    pad.can_rumble = SDL_GameControllerHasRumble(controller) == SDL_TRUE;
    m_pads.push_back(pad);
}

void Gamepads::close(int32_t id, DriveInput& input) {
    for (size_t i = 0; i < m_pads.size(); i++) {
        if (m_pads[i].id != id) continue;
        SDL_GameControllerClose(m_pads[i].controller);
        m_pads.erase(m_pads.begin() + static_cast<long>(i));
        break;
    }
    if (id != m_driver) return;
    m_driver = -1;
    input.driver_lost = true;
}

void Gamepads::take_events(DriveInput& input) {
    SDL_Event event;
    while (SDL_PollEvent(&event)) {
        switch (event.type) {
        case SDL_CONTROLLERDEVICEADDED: open(event.cdevice.which); break;           // a device index
        case SDL_CONTROLLERDEVICEREMOVED: close(event.cdevice.which, input); break; // an instance id
        case SDL_CONTROLLERBUTTONDOWN:
            if (Pad* pad = find(event.cbutton.which)) pad->tapped |= bit(event.cbutton.button);
            break;
        // With SDL's events running, an interrupt or terminate signal comes as this.
        case SDL_QUIT: input.down[ActionQuit] = input.pressed[ActionQuit] = true; break;
        default: break;
        }
    }
}

bool Gamepads::add_pad(Pad& pad, DriveInput& input) {
    const uint32_t held = buttons_held(pad.controller);
    const uint32_t down = held | pad.tapped;
    const uint32_t began = pad.tapped | (held & ~pad.held);
    pad.held = held;
    pad.tapped = 0;
    bool acts = false;
    for (const PadDrive& d : PadDrives) {
        if (!(down & bit(d.button))) continue;
        drive_at_least(input, d.control, 1);
        acts = true;
    }
    for (const PadAction& a : PadActions) {
        if (down & bit(a.button)) {
            input.down[a.action] = true;
            acts = true;
        }
        if (began & bit(a.button)) input.pressed[a.action] = true;
    }
    const float x = stick_x(SDL_GameControllerGetAxis(pad.controller, SDL_CONTROLLER_AXIS_LEFTX),
                            SDL_GameControllerGetAxis(pad.controller, SDL_CONTROLLER_AXIS_LEFTY));
    const float forward = trigger_travel(SDL_GameControllerGetAxis(pad.controller, SDL_CONTROLLER_AXIS_TRIGGERRIGHT));
    const float reverse = trigger_travel(SDL_GameControllerGetAxis(pad.controller, SDL_CONTROLLER_AXIS_TRIGGERLEFT));
    drive_at_least(input, DriveRight, x);
    drive_at_least(input, DriveLeft, -x);
    drive_at_least(input, DriveForward, forward);
    drive_at_least(input, DriveReverse, reverse);
    return acts || x != 0 || forward > 0 || reverse > 0;
}

void Gamepads::read(DriveInput& input) {
    if (!m_started) return;
    take_events(input);
    for (Pad& pad : m_pads)
        if (add_pad(pad, input)) m_driver = pad.id;
}

// The events up to now were taken by the last read; those still to come
// (a pad pulled out, a quit) belong to the next read.
void Gamepads::arm() {
    for (Pad& pad : m_pads) {
        pad.held = buttons_held(pad.controller);
        pad.tapped = 0;
    }
}

void Gamepads::rumble(float strength, uint32_t milliseconds) {
    Pad* pad = find(m_driver);
    if (!pad || !pad->can_rumble) return;
    const auto level = static_cast<uint16_t>(strength * RumbleFull);
    SDL_GameControllerRumble(pad->controller, level, level, milliseconds);
}
