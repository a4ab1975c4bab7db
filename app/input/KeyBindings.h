#pragma once

// Which key does what: the game's keys, for driving and for each action.

#include "app/Keys.h"
#include "app/input/DriveInput.h"

struct DriveKey {
    GameKey key;
    DriveControl control;
};

struct ActionKey {
    GameKey key;
    InputAction action;
};

// A key that acts only while another is held (Alt+Enter).
struct ChordKey {
    GameKey held;
    GameKey key;
    InputAction action;
};

extern const DriveKey DriveKeys[];
extern const int DriveKeyCount;
extern const ActionKey ActionKeys[];
extern const int ActionKeyCount;
extern const ChordKey ChordKeys[];
extern const int ChordKeyCount;
