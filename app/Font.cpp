// Glyph cells, text widths and the textured quads of the bitmap font.

#include "app/Font.h"

#include <GL/gl.h>

#include "assets/GlyphWidths.h"
#include "tesk/Device.h"
#include "tesk/RenderStates.h"
#include "tesk/Texture.h"

namespace {

// Turns strings into textured quads, one per character that has a cell. begin_text saves the
// matrices, sets the render states and opens a GL_QUADS batch, draw_text adds vertices to it, and
// end_text closes it and undoes the set-up. draw_box interrupts the batch and opens it again.
// Measuring and drawing share cell_of and the same advance formula, so text_width matches the
// distance the pen travels.
constexpr int GridCells = 16; // per row and per column
constexpr int FirstCode = 32;
constexpr int LastCode = 127;
constexpr float AdvancePadding = 4.0f; // pixels beside the ink
constexpr float PixelCentre = 0.5f;
constexpr int TextUnit = 1;

// The cell of a character, or -1 when it has none. Codes are signed 8-bit values.
int cell_of(const Font& font, char c) {
    // Whether plain char is signed depends on the platform. The cast makes bytes from 128 up
    // negative, so they fail the range test.
    int code = static_cast<signed char>(c);
    if (code < FirstCode || code > LastCode) return -1;
    // With first_glyph 0, 'A' (65) gives cell 33, which is row 2, column 1. A larger first_glyph
    // can push the sum past the 256 widths, hence the check below.
    int cell = code + font.first_glyph - FirstCode;
    return cell < 256 ? cell : -1;
}

} // namespace

void init_font(Font& font, Tesk::Device3D* device, Tesk::Texture* texture, int width, int height) {
    // Scale, colour and first_glyph go back to their defaults here, so set them after this call.
    font = Font();
    for (int i = 0; i < 256; i++) font.widths[i] = GlyphWidths[i];
    font.texture_width = width;
    font.texture_height = height;
    font.cell_width = width / GridCells;
    font.cell_height = height / GridCells;
    font.device = device;
    font.texture = texture;
}

float text_width(const Font& font, const char* text) {
    float width = 0;
    for (const char* p = text; *p; p++) {
        int cell = cell_of(font, *p);
        if (cell < 0) continue;
        width += (static_cast<float>(font.widths[cell]) + AdvancePadding) * font.scale;
    }
    return width;
}

void begin_text(Font& font) {
    glMatrixMode(GL_PROJECTION);
    glPushMatrix();
    glLoadIdentity();
    // Bottom is given as 480 and top as 0, which makes y point down.
    glOrtho(0, TextScreenWidth, TextScreenHeight, 0, -1, 1);
    glMatrixMode(GL_MODELVIEW);
    glPushMatrix();
    glLoadIdentity();
    font.device->depth_test_state()->enable(false);
    font.device->depth_test_state()->set_write(false);
    font.device->texture_state()->enable(TextUnit, true);
    // Binding has to happen before glBegin, as OpenGL does not allow it inside a batch.
    font.texture->bind(TextUnit);
    font.device->blend_state()->enable(true);
    font.device->blend_state()->set_function(0, Tesk::BlendSrcAlpha, Tesk::BlendOneMinusSrcAlpha);
    glBegin(GL_QUADS);
}

void end_text(Font& font) {
    // The batch must end first: matrix and state changes are not allowed inside it.
    glEnd();
    font.device->blend_state()->enable(false);
    // Each pop acts on the stack of the current matrix mode, so the mode is chosen before each
    // one.
    glMatrixMode(GL_PROJECTION);
    glPopMatrix();
    glMatrixMode(GL_MODELVIEW);
    glPopMatrix();
    font.device->depth_test_state()->enable(true);
    font.device->depth_test_state()->set_write(true);
    font.device->texture_state()->enable(TextUnit, false);
}

void draw_text(const Font& font, const char* text, float x, float y) {
    glColor4fv(font.colour);
    const float cw = static_cast<float>(font.cell_width);
    const float ch = static_cast<float>(font.cell_height);
    const float tw = static_cast<float>(font.texture_width);
    const float th = static_cast<float>(font.texture_height);
    float pen = x;
    for (const char* p = text; *p; p++) {
        int k = cell_of(font, *p);
        if (k < 0) continue;
        int row = k / GridCells;
        int column = k - GridCells * row;
        float advance = static_cast<float>(font.widths[k]) + AdvancePadding;
        float s0 = cw * static_cast<float>(column) / tw;
        float s1 = s0 + cw / tw;
        float t0 = ch * static_cast<float>(row) / th;
        float t1 = t0 + ch / th;
        // Centres the cell over the advance. With a cell 32 wide, ink 12 and scale 1, the advance
        // is 16, so the quad starts 8 pixels left of the pen, less the half pixel.
        float left = pen - (cw - advance) * 0.5f * font.scale - PixelCentre;
        float right = left + cw * font.scale;
        float top = y - PixelCentre;
        float bottom = y + ch * font.scale - PixelCentre;
        glTexCoord2f(s1, t0);
        glVertex2f(right, top);
        glTexCoord2f(s0, t0);
        glVertex2f(left, top);
        glTexCoord2f(s0, t1);
        glVertex2f(left, bottom);
        glTexCoord2f(s1, t1);
        glVertex2f(right, bottom);
        pen += advance * font.scale;
    }
}

void draw_box(const Font& font, float left, float top, float right, float bottom, const float colour[4]) {
    // Texturing cannot change inside a batch, so the open one is ended here and a new one begun at
    // the end for the strings that follow.
    glEnd();
    font.device->texture_state()->enable(TextUnit, false);
    glColor4fv(colour);
    glBegin(GL_QUADS);
    glVertex2f(right, top);
    glVertex2f(left, top);
    glVertex2f(left, bottom);
    glVertex2f(right, bottom);
    glEnd();
    font.device->texture_state()->enable(TextUnit, true);
    glBegin(GL_QUADS);
}
