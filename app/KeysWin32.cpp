// The game's keys as Windows virtual-key codes.

#include "app/Keys.h"

const int KeyCodes[GameKeyCount] = {
    32,  // VK_SPACE
    38,  // VK_UP
    40,  // VK_DOWN
    37,  // VK_LEFT
    39,  // VK_RIGHT
    101, // VK_NUMPAD5
    17,  // VK_CONTROL: either Control key
    112, // VK_F1
    113, // VK_F2
    114, // VK_F3
    115, // VK_F4
    116, // VK_F5
    119, // VK_F8
    120, // VK_F9
    'A', // letters are their capitals
    'D', 'S', 'W',
    0,   // q: no key of its own here
    27,  // VK_ESCAPE
    122, // VK_F11
    13,  // VK_RETURN: the keypad's Enter too
    0,   // keypad Enter: no code of its own here
    18,  // VK_MENU: either Alt key, from the window's system key messages
    0,   // right Alt: no code of its own here
    'G',
};
