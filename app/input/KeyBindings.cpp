// The key table: each key and what it drives or does.

#include "app/input/KeyBindings.h"

const DriveKey DriveKeys[] = {
    {KeyUp, DriveForward},  {KeyDown, DriveReverse},   {KeyLeft, DriveLeft},
    {KeyRight, DriveRight}, {KeyKeypad5, DriveCentre}, {KeyControl, DrivePush},
};
const int DriveKeyCount = sizeof DriveKeys / sizeof DriveKeys[0];

// q has no code on Windows, where only Escape ends the game.
const ActionKey ActionKeys[] = {
    {KeySpace, ActionBegin},    {KeyF1, ActionHelp},     {KeyF2, ActionCameraNear},  {KeyF3, ActionCameraFar},
    {KeyF4, ActionCameraChase}, {KeyF5, ActionRestart},  {KeyF8, ActionGravityUp},   {KeyF9, ActionGravityDown},
    {KeyQ, ActionQuit},         {KeyEscape, ActionQuit}, {KeyF11, ActionFullscreen}, {KeyG, ActionGhost},
};
const int ActionKeyCount = sizeof ActionKeys / sizeof ActionKeys[0];

// Either Alt with either Enter; on Windows one code stands for both of each.
const ChordKey ChordKeys[] = {
    {KeyAltLeft, KeyReturn, ActionFullscreen},
    {KeyAltLeft, KeyKeypadEnter, ActionFullscreen},
    {KeyAltRight, KeyReturn, ActionFullscreen},
    {KeyAltRight, KeyKeypadEnter, ActionFullscreen},
};
const int ChordKeyCount = sizeof ChordKeys / sizeof ChordKeys[0];
