#pragma once

// Ink width in texture pixels of the glyph in each of the 256 cells: the
// table the game's text drawing advances by.
extern const int GlyphWidths[256];
