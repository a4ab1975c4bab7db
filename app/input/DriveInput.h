#pragma once

// What the play rules read every frame: one value made from the keys and
// from every game controller.

// What a press does: pause/begin, help, the cameras, restart, gravity, quit,
// full screen, the ghost car.
// One more action is one more name here and a line in the key table.
enum InputAction : int {
    ActionBegin,       // skip the intro, begin, pause and resume
    ActionHelp,        // show the help page
    ActionCameraNear,  // the near view, or its next mode
    ActionCameraFar,   // the far view, or its next mode
    ActionCameraChase, // the chase view
    ActionCameraNext,  // the next view of all of them in turn
    ActionRestart,     // restart the attempt
    ActionGravityUp,   // everything falls upwards
    ActionGravityDown, // normal gravity
    ActionQuit,        // end the game
    ActionFullscreen,  // full screen, or back to the window
    ActionGhost,       // show or hide the best run's ghost car
    ActionCount,
};

// How the car is driven. Each part is 0 at rest and 1 when a key holds it or
// a pad is at full travel: forward and reverse, left and right stay apart so
// that two keys held against each other each act as they always have.
enum DriveControl : int {
    DriveForward,
    DriveReverse,
    DriveLeft,
    DriveRight,
    DriveCentre, // the wheels straight
    DrivePush,   // the car lifted upright
    DriveControlCount,
};

struct DriveInput {
    float drive[DriveControlCount] = {};
    // Held now, or pressed and let go again since the last frame.
    bool down[ActionCount] = {};
    // A press began since the last frame (held ones count once).
    bool pressed[ActionCount] = {};
    // The pad that was driving went away since the last frame.
    bool driver_lost = false;

    // -1 full reverse .. 1 full forward.
    float throttle() const { return drive[DriveForward] - drive[DriveReverse]; }
    // -1 full right .. 1 full left.
    float steering() const { return drive[DriveLeft] - drive[DriveRight]; }
};
