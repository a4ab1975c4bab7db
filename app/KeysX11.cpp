// The game's keys as X11 keysyms.

#include "app/Keys.h"

const int KeyCodes[GameKeyCount] = {
    0x20,   // space
    0xff52, // Up
    0xff54, // Down
    0xff51, // Left
    0xff53, // Right
    0xffb5, // KP_5: the window also reports the key under this name when X calls it KP_Begin
    0xffe3, // Control_L
    0xffbe, // F1
    0xffbf, // F2
    0xffc0, // F3
    0xffc1, // F4
    0xffc2, // F5
    0xffc5, // F8
    0xffc6, // F9
    0x61,   // a
    0x64,   // d
    0x73,   // s
    0x77,   // w
    0x71,   // q
    0xff1b, // Escape
    0xffc8, // F11
    0xff0d, // Return
    0xff8d, // KP_Enter
    0xffe9, // Alt_L
    0xffea, // Alt_R
    0x67,   // g
};
