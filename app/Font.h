#pragma once

// The game's one bitmap font: 16 x 16 glyph cells in a texture, drawn as
// textured quads in a fixed 640 x 480 screen space whatever the window size.

namespace Tesk {
class Device3D;
class Texture;
} // namespace Tesk

// The screen space of all text, pixels, y pointing down.
constexpr float TextScreenWidth = 640;
constexpr float TextScreenHeight = 480;

struct Font {
    float scale = 1.0f;
    float colour[4] = {1, 1, 1, 1};
    int widths[256] = {}; // ink width of each cell's glyph, texture pixels
    int first_glyph = 0;  // added to (code - 32) to give the cell
    int texture_width = 0;
    int texture_height = 0;
    int cell_width = 0;
    int cell_height = 0;
    Tesk::Device3D* device = nullptr;
    Tesk::Texture* texture = nullptr; // not owned
};

// Fills the record for a font texture of the given size.
void init_font(Font& font, Tesk::Device3D* device, Tesk::Texture* texture, int width, int height);

// The pen advance of the string at the font's scale.
float text_width(const Font& font, const char* text);

// The screen-space set-up around a batch of strings, and its undoing.
void begin_text(Font& font);
void end_text(Font& font);

// One string with the pen starting at (x, y); only between begin_text and
// end_text. Codes outside 32 to 127 have no cell and are skipped.
void draw_text(const Font& font, const char* text, float x, float y);

// A flat rectangle of one colour in text space (left, top, right, bottom),
// drawn untextured; only between begin_text and end_text.
void draw_box(const Font& font, float left, float top, float right, float bottom, const float colour[4]);
