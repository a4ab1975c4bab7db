#pragma once

#include "data/RgbaImage.h"

// "texture/font.png": 512 x 512, 16 x 16 cells of 32 pixels, white with the
// glyph coverage in alpha. Cell k holds the character k + 32 (codes 32 to
// 127, row 0 at the top) and cells 128 to 255 repeat the set; every glyph is
// as wide as the game's width table (dots and single strokes keep their own
// narrower shape), centred, on one baseline, its stems of one weight.
RgbaImage font_image();
