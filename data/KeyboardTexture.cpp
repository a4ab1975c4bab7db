// Paints the keyboard's atlas: plastic case, keys, speaker grille and buttons.

#include <cmath>

#include "data/Canvas.h"
#include "data/Keyboard.h"

namespace datagen {

using namespace keyboard;

namespace {

// Fills a 512 by 512 canvas region by region, using the atlas rectangles that the mesh code looks
// up, so a rectangle moved in the header moves in both places. The case top is drawn to scale from
// model x and z. The speaker and button rows instead follow the points of the lathe profile from
// centre to rim to base. Regions do not overlap and can be painted in any order, but inside a
// region later strokes cover earlier ones.
const Rgb Plastic = rgb(34, 40, 62);
const Rgb PlasticLight = rgb(56, 64, 96);

// The noise is sampled at atlas pixels divided by 6, so its grain has the same size in every
// rectangle, and the seed varies the pattern.
void fill_plastic(Canvas& c, const AtlasRect& r, Rgb base, uint32_t seed) {
    for (int y = int(r.y0); y < int(r.y1); ++y)
        for (int x = int(r.x0); x < int(r.x1); ++x)
            c.set(x, y, scale(base, 0.94f + 0.06f * fbm(x / 6.0f, y / 6.0f, 128, 2, seed)));
}

void paint_case_top(Canvas& c) {
    fill_plastic(c, CaseTopRect, Plastic, 3u);
    // Pixels per model unit: 512 / 16 = 32. One factor serves both axes because the 512 by 256
    // rectangle has the proportions of the 16 by 8 top; z = -4 falls on the first row.
    const float ppu = float(CaseTopRect.x1 - CaseTopRect.x0) / float(2 * HalfX);
    auto px = [&](double x) { return float(CaseTopRect.x0 + (x + HalfX) * ppu); };
    auto pz = [&](double z) { return float(CaseTopRect.y0 + (z + HalfZ) * ppu); };
    // Key bed: a black well under the keys with a red felt strip behind them.
    const double key_half = KeyPitch * WhiteKeys * 0.5;
    c.rounded_rect(px(-key_half - 0.15), pz(KeyBack - 0.15), px(key_half + 0.15), pz(KeyFront + 0.1), 4,
                   rgb(10, 10, 14));
    // The felt lies inside the well, so it must come after it: z 0.43 to 0.55 becomes y 141 to
    // 145.
    c.fill_rect(int(px(-key_half)), int(pz(KeyBack - 0.12)), int(px(key_half)), int(pz(KeyBack)), rgb(150, 20, 30));
    // Gold trim line across the panel and the brand.
    c.fill_rect(int(px(-7.7)), int(pz(0.2)), int(px(7.7)), int(pz(0.26)), rgb(214, 176, 80));
    c.text(int(px(-7.4)), int(pz(-0.45)), "FRIMBLE", 2, rgb(230, 230, 236));
    c.text(int(px(-4.2)), int(pz(-0.4)), "CHRISTMAS TONE BANK", 1, rgb(214, 176, 80));
    // Speaker well shadow under the grille.
    c.disc(px(SpeakerX) + 3, pz(SpeakerZ) + 3, float(SpeakerRadius * ppu) + 3, rgb(8, 8, 12), 0.7f);
    // The display: green LCD with the model name.
    const float lx0 = px(4.6), lx1 = px(7.5), ly0 = pz(-3.3), ly1 = pz(-1.1);
    // The grey frame goes first, three pixels larger on each side, and the green panel then covers
    // all but its border.
    c.rounded_rect(lx0 - 3, ly0 - 3, lx1 + 3, ly1 + 3, 4, rgb(150, 156, 170));
    c.rounded_rect(lx0, ly0, lx1, ly1, 3, rgb(150, 186, 120));
    c.text(int(lx0) + 8, int(ly0) + 10, "PT-82", 3, rgb(34, 50, 30));
    // Eight bars hang from a common top edge. As 5 and 8 share no factor, (k * 5) % 8 takes each
    // value 0 to 7 once, giving heights 2, 7, 4, 9, 6, 3, 8, 5.
    for (int k = 0; k < 8; ++k)
        c.fill_rect(int(lx0) + 8 + k * 10, int(ly1) - 14, int(lx0) + 14 + k * 10, int(ly1) - 14 + 2 + (k * 5) % 8,
                    rgb(34, 50, 30));
    // Labels under the button rows.
    for (int k = 0; k < 4; ++k) {
        // Repeats the x positions of the back button row in build_keyboard, so the two must change
        // together.
        const float x = px(1.0 + 0.75 * k);
        c.fill_rect(int(x) - 7, int(pz(-2.25)), int(x) + 7, int(pz(-2.2)), PlasticLight);
    }
    c.text(int(px(0.7)), int(pz(-3.6)), "VOICE", 1, rgb(200, 200, 210));
    c.text(int(px(0.95)), int(pz(-1.15)), "RHYTHM", 1, rgb(200, 200, 210));
    c.text(int(px(-3.05)), int(pz(-1.55)), "START", 1, rgb(200, 200, 210));
    c.text(int(px(-1.9)), int(pz(-1.55)), "DEMO", 1, rgb(200, 200, 210));
    // A soft edge bevel round the whole top.
    const int x0 = int(CaseTopRect.x0), y0 = int(CaseTopRect.y0);
    const int x1 = int(CaseTopRect.x1), y1 = int(CaseTopRect.y1);
    // Five nested one-pixel frames, with factors from 0.7 at the rim to 0.94 inside. The side
    // strips leave out the corner rows, so no corner is darkened twice. This runs last to shade
    // the finished artwork.
    for (int k = 0; k < 5; ++k) {
        const float s = 0.7f + 0.06f * k;
        c.shade_rect(x0 + k, y0 + k, x1 - k, y0 + k + 1, s);
        c.shade_rect(x0 + k, y1 - k - 1, x1 - k, y1 - k, s);
        c.shade_rect(x0 + k, y0 + k + 1, x0 + k + 1, y1 - k - 1, s);
        c.shade_rect(x1 - k - 1, y0 + k + 1, x1 - k, y1 - k - 1, s);
    }
}

void paint_case_side(Canvas& c) {
    fill_plastic(c, CaseSide, Plastic, 5u);
    const int x0 = int(CaseSide.x0), x1 = int(CaseSide.x1), y0 = int(CaseSide.y0);
    const int h = int(CaseSide.y1 - CaseSide.y0);
    // With h = 64 the trim starts 21 rows down. Each of the four case sides shows this whole
    // strip.
    c.fill_rect(x0, y0 + h / 3, x1, y0 + h / 3 + 4, rgb(190, 194, 204));
    c.shade_rect(x0, y0 + h - 10, x1, y0 + h, 0.6f);
    fill_plastic(c, CaseBottom, rgb(24, 24, 30), 7u);
}

void paint_keys(Canvas& c) {
    // White keys: ivory, a shade darker towards the back, a grey rim.
    for (int y = int(WhiteKey.y0); y < int(WhiteKey.y1); ++y)
        for (int x = int(WhiteKey.x0); x < int(WhiteKey.x1); ++x) {
            const float t = float(y - WhiteKey.y0) / float(WhiteKey.y1 - WhiteKey.y0);
            Rgb col = mix(rgb(226, 222, 208), rgb(250, 248, 240), t);
            // Distance to the nearer long edge: columns 0, 1 and 2 get factors 0.78, 0.85 and
            // 0.92.
            const int edge = std::min(x - int(WhiteKey.x0), int(WhiteKey.x1) - 1 - x);
            if (edge < 3) col = scale(col, 0.78f + 0.07f * edge);
            c.set(x, y, col);
        }
    // key_box maps the sides of a key to the last tenth of this image, so this dark lip also
    // shades the foot of the sides.
    c.shade_rect(int(WhiteKey.x0), int(WhiteKey.y1) - 6, int(WhiteKey.x1), int(WhiteKey.y1), 0.85f);
    // Black keys: glossy, with a highlight down the middle.
    for (int y = int(BlackKey.y0); y < int(BlackKey.y1); ++y)
        for (int x = int(BlackKey.x0); x < int(BlackKey.x1); ++x) {
            const float u = float(x - BlackKey.x0) / float(BlackKey.x1 - BlackKey.x0);
            // Peaks at u = 0.4 and reaches zero 0.25 to either side; u = 0.3 gives 0.6, hence a
            // mix of 0.48.
            const float shine = 1.0f - std::fabs(u - 0.4f) * 4.0f;
            c.set(x, y, mix(rgb(16, 16, 20), rgb(96, 96, 110), shine > 0 ? shine * 0.8f : 0.0f));
        }
}

void paint_speaker(Canvas& c) {
    const int x0 = int(Speaker.x0), x1 = int(Speaker.x1), y0 = int(Speaker.y0);
    const int h = int(Speaker.y1 - Speaker.y0);
    for (int y = 0; y < h; ++y) {
        // The five profile points of cylinder() make four bands of 16 rows: top disc, bevel, wall
        // and underside. Each row becomes a ring on the mesh.
        const float along = (y + 0.5f) / h * 4.0f; // profile points 0..4
        for (int x = x0; x < x1; ++x) {
            Rgb col;
            if (along < 1.0f) {
                // Grille rings with slots between them.
                const bool slot = (y % 4) < 2 && along > 0.15f;
                // Rows 4, 5, 8, 9, 12 and 13 are slots; the 0.15 limit keeps rows 0 and 1 light as
                // a hub.
                col = slot ? rgb(12, 12, 14) : rgb(150, 154, 166);
            } else if (along < 2.0f) {
                col = rgb(200, 204, 214); // chrome bezel
            } else {
                col = Plastic;
            }
            c.set(x, y0 + y, col);
        }
    }
}

void paint_button(Canvas& c, const AtlasRect& r, Rgb colour) {
    const int h = int(r.y1 - r.y0);
    for (int y = 0; y < h; ++y) {
        const float along = (y + 0.5f) / h * 4.0f;
        for (int x = int(r.x0); x < int(r.x1); ++x) {
            // Uses the speaker's bands: a highlight strongest at the centre, a darker bevel, then
            // the darkest tone for wall and underside.
            Rgb col = along < 1.0f   ? mix(colour, rgb(255, 255, 255), 0.25f * (1.0f - along))
                      : along < 2.0f ? scale(colour, 0.85f)
                                     : scale(colour, 0.6f);
            c.set(x, int(r.y0) + y, col);
        }
    }
}

} // namespace

RgbaImage paint_keyboard() {
    // The part of the atlas that no rectangle claims, right of x 256 and below y 384, keeps this
    // plastic colour.
    Canvas c(AtlasSize, AtlasSize, Plastic);
    paint_case_top(c);
    paint_case_side(c);
    paint_keys(c);
    paint_speaker(c);
    paint_button(c, ButtonRed, rgb(210, 30, 40));
    paint_button(c, ButtonYellow, rgb(240, 200, 40));
    paint_button(c, ButtonGreen, rgb(40, 170, 70));
    paint_button(c, ButtonBlue, rgb(40, 100, 210));
    return c.to_image();
}

} // namespace datagen
