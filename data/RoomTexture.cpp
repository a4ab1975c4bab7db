// Paints the room's atlas: floorboards, wallpaper, ceiling, frieze, window and pictures.

#include <cmath>

#include "data/Canvas.h"
#include "data/DetMath.h"
#include "data/Room.h"

namespace datagen {

using namespace room;

namespace {

// Paints the room's atlas pixel by pixel from noise, simple shapes and fixed-seed random draws;
// paint_room at the end runs the painters and returns the image. The repeating surfaces are
// painted on a small Canvas of their own and passed to place_tile with their area, while the
// clock, window, pictures, wreath and banner go straight to the corner of their rectangle. Later
// strokes cover earlier ones, so the order of calls inside a painter is its depth order. Random
// numbers are drawn in sequence, so an added or removed draw changes what the same generator
// paints afterwards.
float fract(float v) { return v - std::floor(v); }
float clamp01(float v) { return v < 0 ? 0 : v > 1 ? 1 : v; }

// Oak boards running along x, four to a tile, one butt joint per board; the
// tile repeats seamlessly in both directions.
void paint_floor(Canvas& c, int x0, int y0) {
    // The painter writes 256 by 256 pixels from x0, y0 whatever canvas it is given. 256 / 64 gives
    // rows 0 to 3, matching the four entries of joints; narrower boards would need more entries.
    const int size = 256, board = 64;
    const int joints[4] = {40, 170, 104, 226};
    const Rgb light = rgb(190, 128, 72), dark = rgb(104, 60, 28);
    for (int y = 0; y < size; ++y) {
        const int row = y / board;
        const int in_row = y % board;
        for (int x = 0; x < size; ++x) {
            const int piece = x < joints[row] ? 0 : 1;
            const uint32_t seed = uint32_t(row * 2 + (piece == 1 ? 1 : 0)) * 7919u + 11u;
            // Each board its own tone; the piece left of the joint continues
            // the previous tile's last piece, so both share one tone.
            const uint32_t tone_seed = piece == 0 ? uint32_t(row * 2 + 1) * 7919u + 11u : seed;
            // tone_seed comes out the same on both sides of the joint: in row 2 both pieces give 5
            // * 7919 + 11 = 39606. The tone therefore does not jump where x = 255 meets x = 0 of
            // the next tile.
            const float tone = 0.62f + 0.62f * hash_unit(row, 0, tone_seed);
            // The third argument equals the width of the tile in noise cells, here 256 / 32 = 8.
            // The fbm calls for the other repeating tiles keep the same relation, so change the
            // two numbers together.
            const float warp = 5.0f * fbm(x / 32.0f, y / 16.0f, 8, 3, 17u + uint32_t(row));
            const float rings = fract((in_row + warp) / 4.5f + hash_unit(row, 1, tone_seed));
            // A triangle wave: 1.0 where rings is 0 or close to 1, and 0.55 where it is 0.5. Its
            // two ends agree, so the wrap in fract leaves no hard line in the grain.
            const float grain = 0.55f + 0.45f * std::fabs(rings - 0.5f) * 2.0f;
            const float fleck = fbm(x / 4.0f, y / 64.0f, 64, 2, 5u);
            Rgb col = mix(dark, light, clamp01(grain * tone * 0.8f + fleck * 0.25f));
            // Some boards redder, some more golden.
            const float hue = hash_unit(row, 2, tone_seed) - 0.5f;
            col = Rgb{col.r * (1.0f + 0.08f * hue), col.g, col.b * (1.0f - 0.12f * hue)};
            // Board edges: a dark gap and a soft bevel either side of it.
            const int edge = in_row < board - 1 - in_row ? in_row : board - 1 - in_row;
            const int dj = std::abs(x - joints[row]);
            // Distance to the nearest gap, along or across the board. Rows 63 and 0 of
            // neighbouring boards both give 0, so the long gaps are two pixels thick, while a butt
            // joint is the single column x == joints[row].
            const int seam = edge < dj ? edge : dj;
            if (seam == 0)
                col = scale(dark, 0.45f);
            else if (seam < 3)
                col = scale(col, 0.82f + 0.06f * seam);
            // Varnish sheen along the middle of each board.
            col = scale(col, 1.0f + 0.06f * (1.0f - std::fabs(in_row - 32) / 32.0f));
            c.set(x0 + x, y0 + y, col);
        }
    }
}

// A snowflake: six arms with two pairs of branches each.
void snowflake(Canvas& c, float cx, float cy, float radius, float width, Rgb col, float alpha) {
    for (int arm = 0; arm < 6; ++arm) {
        const double a = Pi / 3.0 * arm + Pi / 2.0;
        const float dx = float(det_cos(a)), dy = float(det_sin(a));
        c.line(cx, cy, cx + dx * radius, cy + dy * radius, width, col, alpha);
        for (int k = 1; k <= 2; ++k) {
            // The branch pairs sit at 0.6 and 0.85 of the arm and are 0.32 and 0.16 of the radius
            // long. At 45 degrees the outer pair reaches about 0.96 of the radius, so the arm's
            // tip stays the furthest point.
            const float along = radius * (0.35f + 0.25f * k);
            const float bx = cx + dx * along, by = cy + dy * along;
            const float branch = radius * 0.32f / k;
            for (int side = -1; side <= 1; side += 2) {
                const double b = a + side * Pi / 4.0;
                c.line(bx, by, bx + float(det_cos(b)) * branch, by + float(det_sin(b)) * branch, width * 0.8f, col,
                       alpha);
            }
        }
    }
}

// Deep green wallpaper with soft stripes and gold snowflakes in a half-drop repeat.
void paint_wallpaper(Canvas& c, int x0, int y0, int w, int h) {
    // The pattern is built at a fixed 128 by 128 and sampled to w by h at the end, so the
    // coordinates below do not depend on the size asked for.
    Canvas tile(128, 128);
    const Rgb base = rgb(28, 74, 52), stripe = rgb(38, 92, 64);
    for (int y = 0; y < 128; ++y) {
        for (int x = 0; x < 128; ++x) {
            const float s = std::fabs(fract(x / 32.0f) - 0.5f) * 2.0f; // 0 at stripe centre
            // s is the distance from a stripe centre divided by 16 pixels. Up to s = 0.125, two
            // pixels out, the colour is pure stripe; from s = 0.75, twelve pixels out, it is pure
            // base, with a blend in between.
            Rgb col = mix(stripe, base, clamp01(s * 1.6f - 0.2f));
            col = scale(col, 0.92f + 0.16f * fbm(x / 16.0f, y / 16.0f, 8, 3, 3u));
            tile.set(x, y, col);
        }
    }
    // Fine pinstripes of gold on the stripe edges.
    for (int k = 0; k < 4; ++k) {
        const float x = 32.0f * k + 16.0f;
        // The ends lie two pixels beyond the tile, so the line runs through the top and bottom
        // rows and continues unbroken into the next repeat.
        tile.line(x, -2, x, 130, 1.0f, rgb(170, 140, 70), 0.45f);
    }
    const Rgb gold = rgb(222, 184, 96);
    // One flake in the middle and one on each corner. A corner shows a quarter of its flake, and
    // four tiles meeting there complete it, so all four corners must stay alike. The dots below
    // are halved on opposite edges in the same way.
    const float spots[][2] = {{0, 0}, {64, 64}, {128, 0}, {0, 128}, {128, 128}};
    for (const auto& p : spots) snowflake(tile, p[0], p[1], 13.0f, 2.0f, gold, 0.9f);
    const float dots[][2] = {{64, 0}, {0, 64}, {128, 64}, {64, 128}};
    for (const auto& p : dots) {
        tile.disc(p[0], p[1], 3.0f, gold, 0.85f);
        tile.disc(p[0] - 0.8f, p[1] - 0.8f, 1.2f, rgb(255, 240, 190), 0.8f);
    }
    // Nearest-pixel sampling. As x stays below w, x * 128 / w stays below 128; with w = h = 128 it
    // is a plain copy.
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) c.set(x0 + x, y0 + y, tile.get(x * 128 / w, y * 128 / h));
}

// Painted moulding: horizontal bands of white paint shaded like a profile.
void paint_moulding(Canvas& c, int x0, int y0, int w, int h, const float* profile, int bands, bool dark_bottom) {
    const Rgb paint = rgb(236, 230, 214);
    for (int y = 0; y < h; ++y) {
        // Sampled at the middle of the pixel row. With h = 32 and 8 bands, each profile entry
        // covers four rows, the first entry at the top.
        const float t = (y + 0.5f) / h;
        const int band = int(t * bands);
        // profile must hold at least bands entries. The clamp keeps the index in range should t *
        // bands ever round up to bands.
        const float k = profile[band < bands ? band : bands - 1];
        for (int x = 0; x < w; ++x) {
            float n = 0.96f + 0.04f * fbm(x / 8.0f, y / 4.0f, 16, 2, 41u);
            c.set(x0 + x, y0 + y, scale(paint, k * n));
        }
    }
    // Painted last, over the bottom row of the finished moulding, so it hides what the profile
    // gave there.
    if (dark_bottom) c.fill_rect(x0, y0 + h - 1, x0 + w, y0 + h, rgb(60, 48, 40));
}

// The ceiling tile is stretched 2:1 over a square cell, hence the y scale.
// Pressed plaster panels, each moulded edge lit on one side and shaded on
// the other, with a gilt star in the middle: a plain white would light to a
// flat grey.
void paint_ceiling(Canvas& c, int x0, int y0, int w, int h) {
    const Rgb plaster = rgb(244, 238, 224);
    const int panelsX = 2, panelsY = 2;
    const int pw = w / panelsX, ph = h / panelsY;
    const int rim = 6; // moulding width across x; half that across the squashed y
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const int px = x % pw, py = (y % ph) * 2; // y doubled: square in the cell
            const int inX = px < pw - 1 - px ? px : pw - 1 - px;
            // py takes even values from 0 to 2 * ph - 2, so subtracting from that maximum gives 0
            // on both the first and the last row. With ph = 32 the rows run from 0 to 62.
            const int inY = py < 2 * ph - 2 - py ? py : 2 * ph - 2 - py;
            float k = 0.93f + 0.07f * fbm(x / 8.0f, y / 4.0f, 16, 3, 77u);
            // The bands are tested from the outside inwards, so at a corner the outer one wins.
            // inY moves in steps of two, which makes the groove two columns wide but one row high,
            // equal once the tile is stretched.
            if (inX < 2 || inY < 2)
                k *= 0.72f; // the groove
            else if (inX < rim || inY < rim)
                k *= (px < pw / 2 || py < ph) ? 1.04f : 0.84f;
            else if (inX < rim + 2 || inY < rim + 2)
                k *= 0.9f; // the inner step
            c.set(x0 + x, y0 + y, scale(plaster, k));
        }
    for (int j = 0; j < panelsY; ++j)
        for (int i = 0; i < panelsX; ++i) {
            const float cx = float(x0 + i * pw + pw / 2), cy = float(y0 + j * ph + ph / 2);
            for (int arm = 0; arm < 4; ++arm) {
                // Arms 0 to 3 point to +x, +y, -x and -y. The vertical ones are half as long, 3.5
                // against 7, to come out equal on the stretched cell.
                const float dx = arm % 2 ? 0.0f : 7.0f, dy = arm % 2 ? 3.5f : 0.0f;
                const float sign = arm < 2 ? 1.0f : -1.0f;
                c.line(cx, cy, cx + sign * dx, cy + sign * dy, 2.0f, rgb(214, 172, 70));
            }
            c.disc(cx, cy, 2.0f, rgb(236, 196, 90));
        }
}

// The frieze under the cornice: a cream band with a swag of fir garland
// hung from bows, baubles at the low point; repeats along the wall.
void paint_frieze(Canvas& c, int x0, int y0) {
    const int w = 128, h = 96;
    Canvas f(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            f.set(x, y, scale(rgb(226, 214, 180), 0.94f + 0.06f * fbm(x / 8.0f, y / 8.0f, 16, 2, 9u)));
    f.fill_rect(0, 0, w, 3, rgb(150, 120, 60));
    f.fill_rect(0, h - 3, w, h, rgb(150, 120, 60));

    // A parabola that hangs lowest at the middle: y is 60 at x = 64 and 22 at both x = 0 and x =
    // 128. The equal ends let the garland carry on into the next tile.
    auto swag_y = [](float x) {
        const float s = (x - 64.0f) / 64.0f;
        return 22.0f + 38.0f * (1.0f - s * s);
    };
    Random rnd(2026);
    const Rgb greens[3] = {rgb(22, 70, 34), rgb(34, 96, 44), rgb(58, 124, 60)};
    for (int layer = 0; layer < 3; ++layer) {
        for (int k = 0; k < 220; ++k) {
            const float x = rnd.range(-4, 132);
            const float y = swag_y(x) + rnd.range(-9, 9);
            const double a = rnd.range(0, float(2 * Pi));
            const float len = rnd.range(5, 9);
            // Each needle is drawn three times, one tile width apart, so whatever crosses one edge
            // reappears at the other. A needle at x = 130 also starts at x = 2. The copies reuse
            // the same random numbers, or the edges would not match.
            for (int copy = -1; copy <= 1; ++copy) {
                const float cx = x + copy * w;
                f.line(cx, y, cx + float(det_cos(a)) * len, y + float(det_sin(a)) * len, 1.6f, greens[layer], 0.9f);
            }
        }
    }
    // Tiny warm lights threaded through the garland.
    for (int k = 0; k < 9; ++k) {
        const float x = 8.0f + k * 14.0f, y = swag_y(x) + ((k % 2) ? 4.0f : -3.0f);
        f.disc(x, y, 3.5f, rgb(255, 214, 120), 0.35f);
        f.disc(x, y, 1.6f, rgb(255, 244, 200), 1.0f);
    }
    // Baubles hanging from the low point and either side.
    struct Bauble {
        // drop runs from the top of the string to the bauble's centre, so it must exceed r for any
        // string to show: the red one has 14 - 8.5 = 5.5 pixels.
        float x, drop, r;
        Rgb col;
    };
    const Bauble baubles[] = {
        {64, 14, 8.5f, rgb(196, 24, 32)}, {38, 8, 6.0f, rgb(214, 170, 52)}, {90, 8, 6.0f, rgb(40, 80, 180)}};
    for (const Bauble& b : baubles) {
        const float top = swag_y(b.x) + 2;
        const float cy = top + b.drop;
        f.line(b.x, top, b.x, cy - b.r, 1.0f, rgb(120, 100, 60));
        f.fill_rect(int(b.x) - 2, int(cy - b.r) - 2, int(b.x) + 2, int(cy - b.r) + 1, rgb(200, 180, 110));
        f.disc(b.x, cy, b.r, b.col);
        f.disc(b.x + b.r * 0.25f, cy + b.r * 0.3f, b.r * 0.8f, scale(b.col, 0.7f), 0.5f);
        f.disc(b.x - b.r * 0.35f, cy - b.r * 0.35f, b.r * 0.25f, rgb(255, 255, 255), 0.8f);
    }
    // Red bows where the swags meet (at both tile edges, so they join up).
    for (int copy = 0; copy <= 1; ++copy) {
        // The centres lie on x = 0 and x = 128, so each edge carries half a bow and two
        // neighbouring tiles make a whole one.
        const float bx = float(copy * w), by = 20.0f;
        const Rgb red = rgb(190, 20, 30), deep = rgb(120, 8, 16);
        f.line(bx, by, bx - 11, by - 7, 7.0f, red);
        f.line(bx, by, bx + 11, by - 7, 7.0f, red);
        f.line(bx, by, bx - 6, by + 14, 4.0f, deep);
        f.line(bx, by, bx + 6, by + 14, 4.0f, deep);
        f.disc(bx, by, 4.0f, deep);
    }
    c.paste(f, x0, y0);
}

// Paints just the border and leaves the inside alone, so it is called after the picture, whose
// outer pixels it covers. A border of 0 paints nothing, since d is never below 0, and the division
// is then not reached.
void gilded_frame(Canvas& c, int x0, int y0, int w, int h, int border) {
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            const int d = std::min(std::min(x, y), std::min(w - 1 - x, h - 1 - y));
            if (d >= border) continue;
            const float t = float(d) / border;
            // A rounded gold profile: dark at the outer and inner edges, bright ridge.
            const float ridge = 1.0f - std::fabs(t - 0.45f) * 1.8f;
            Rgb col = mix(rgb(110, 74, 20), rgb(238, 198, 98), clamp01(ridge));
            if (x < y && x < w - y) // left edge catches less light
                col = scale(col, 0.85f);
            // d equals h - 1 - y only where the bottom is the nearest edge, so the darker strip
            // ends in mitred corners. On the bottom left diagonal of a square frame this comes on
            // top of the left edge's factor.
            if (y > h - 1 - border && y - (h - 1 - border) > 0 && d == h - 1 - y) col = scale(col, 0.8f);
            c.set(x0 + x, y0 + y, col);
        }
    }
}

// The view is painted from back to front: sky, hills, trees and house, falling snow, then the
// sash, the heaped snow and the curtains. Nothing else decides what hides what, so a new item must
// go in at its depth.
void paint_window(Canvas& c, int x0, int y0) {
    const int w = 256, h = 176;
    Canvas win(w, h);
    // Night sky: deep blue at the top, lighter towards the horizon.
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) win.set(x, y, mix(rgb(8, 14, 40), rgb(46, 70, 120), float(y) / h));
    // This generator also serves the falling snow further down, so changing the number of stars or
    // their draws moves the flakes too.
    Random rnd(1224);
    for (int k = 0; k < 90; ++k) {
        const float x = rnd.range(0, w), y = rnd.range(0, 110), b = rnd.range(0.3f, 1.0f);
        win.disc(x, y, rnd.range(0.4f, 1.1f), rgb(255, 255, 230), b);
    }
    // The moon with a soft halo.
    win.disc(190, 40, 26, rgb(180, 200, 255), 0.12f);
    win.disc(190, 40, 17, rgb(180, 200, 255), 0.18f);
    win.disc(190, 40, 12, rgb(250, 246, 220));
    win.disc(186, 37, 3, rgb(220, 214, 190), 0.6f);
    win.disc(194, 45, 2, rgb(220, 214, 190), 0.6f);
    // Snowy hills, far then near.
    for (int x = 0; x < w; ++x) {
        // y grows downwards, so subtracting the noise raises the crest. The two lines use
        // different seeds and scales, which keeps the hills from running parallel.
        const float far = 118 - 14 * value_noise(x / 40.0f, 0.5f, 64, 5u) * 2.0f;
        const float near = 140 - 10 * value_noise(x / 28.0f, 3.5f, 64, 6u) * 2.0f;
        for (int y = 0; y < h; ++y) {
            // The near hill is tested first and so hides the far one wherever they overlap; pixels
            // above both crests keep the sky.
            if (y >= near)
                win.set(x, y, mix(rgb(210, 222, 244), rgb(240, 246, 255), (y - near) / 40.0f));
            else if (y >= far)
                win.set(x, y, mix(rgb(130, 150, 196), rgb(160, 178, 220), (y - far) / 30.0f));
        }
    }
    // Fir trees with snow on their branches.
    const float trees[][3] = {{40, 142, 1.0f}, {70, 132, 0.6f}, {150, 136, 0.8f}, {226, 146, 1.1f}};
    // An entry holds the trunk's x, the y of its foot and a scale that multiplies every size of
    // the tree.
    for (const auto& t : trees) {
        const float tx = t[0], base = t[1], s = t[2];
        win.fill_rect(int(tx - 2 * s), int(base - 6 * s), int(tx + 2 * s + 1), int(base), rgb(40, 28, 20));
        for (int tier = 0; tier < 3; ++tier) {
            // For s = 1 the tiers span 58 to 30, 44 to 18 and 30 to 6 pixels above the foot, with
            // half widths 14, 20 and 26. They overlap, and the last one ends where the trunk
            // begins.
            const float top = base - (58 - tier * 14) * s;
            const float bottom = base - (24 - tier * 12) * s - 6 * s;
            const float half = (14 + tier * 6) * s;
            auto tri = [=](float x, float y) {
                // Distance-like measure to a triangle with apex (tx, top).
                const float v = (y - top) / (bottom - top);
                // Above the apex or below the base the point counts as outside. Without this the
                // sloping sides would go on widening below the tier. Negative results mean inside;
                // the value is a sideways distance, not the true one to the edge.
                if (v < 0 || v > 1) return 1.0f;
                return std::fabs(x - tx) - half * v;
            };
            win.fill_sdf(int(tx - half - 2), int(top - 2), int(tx + half + 3), int(bottom + 2), tri, rgb(16, 44, 34));
            // The next tier down is painted over the middle of this line, which leaves snow
            // showing at the branch tips.
            win.line(tx - half * 0.9f, bottom - 1, tx + half * 0.9f, bottom - 1, 2.5f * s, rgb(230, 240, 255), 0.9f);
        }
    }
    // A little house with a lit window far away.
    win.fill_rect(100, 124, 122, 138, rgb(70, 44, 36));
    win.line(97, 125, 111, 114, 3.0f, rgb(230, 236, 250));
    win.line(111, 114, 125, 125, 3.0f, rgb(230, 236, 250));
    win.fill_rect(106, 128, 112, 134, rgb(255, 206, 110));
    // Falling snow.
    // One draw per statement: the order in which a call's arguments are
    // evaluated is the compiler's, and the archive must not depend on it.
    for (int k = 0; k < 140; ++k) {
        const float x = rnd.range(0, w);
        const float y = rnd.range(0, h);
        const float radius = rnd.range(0.6f, 1.6f);
        const float opacity = rnd.range(0.5f, 0.95f);
        win.disc(x, y, radius, rgb(255, 255, 255), opacity);
    }
    // Sash frame: white outer frame, a cross of glazing bars, snow on the sills.
    const Rgb frame = rgb(236, 232, 222), shadow = rgb(170, 164, 150);
    // With these widths the panes are clear from x = 12 to 125 and 131 to 244. The bottom rail is
    // four pixels thicker than the top one, and the crossbar sits six above the middle, from y =
    // 79 to 85.
    const int border = 12, bar = 6;
    win.fill_rect(0, 0, w, border, frame);
    win.fill_rect(0, h - border - 4, w, h, frame);
    win.fill_rect(0, 0, border, h, frame);
    win.fill_rect(w - border, 0, w, h, frame);
    win.fill_rect(w / 2 - bar / 2, 0, w / 2 + bar / 2, h, frame);
    win.fill_rect(0, h / 2 - bar / 2 - 6, w, h / 2 + bar / 2 - 6, frame);
    win.fill_rect(border, border, w - border, border + 2, shadow);
    win.fill_rect(border, h / 2 + bar / 2 - 6, w - border, h / 2 + bar / 2 - 4, shadow);
    // Snow heaped in the bottom corners of each pane.
    const int sills[2] = {h / 2 - bar / 2 - 6, h - border - 4};
    for (int sill : sills) {
        for (int pane = 0; pane < 2; ++pane) {
            const float left = pane == 0 ? border : w / 2 + bar / 2.0f;
            const float right = pane == 0 ? w / 2 - bar / 2.0f : w - border;
            for (float x = left; x < right; x += 1.0f) {
                const float s = (x - left) / (right - left);
                // Before the noise the heap is 8 pixels high at the sides of a pane and 3 in the
                // middle, since the squared term falls from 1 to 0 between them.
                const float heap = 3 + 5 * (std::fabs(s - 0.5f) * 2) * (std::fabs(s - 0.5f) * 2) +
                                   2 * value_noise(x / 6.0f, float(sill), 64, 8u);
                win.line(x, float(sill) - heap, x, float(sill), 1.2f, rgb(246, 250, 255));
            }
        }
    }
    // Red velvet curtains at the sides, gathered with gold tie-backs.
    for (int side = 0; side < 2; ++side) {
        for (int y = 0; y < h; ++y) {
            // Widest at the top and bottom, pinched at the tie-back.
            const float pinch = std::fabs(y - 110.0f) / 110.0f;
            const int width = int(20 + 16 * pinch);
            for (int x = 0; x < width; ++x) {
                // One fold is about 10.5 pixels wide, 2 * Pi / 0.6, and the small y term makes the
                // folds lean. The brightness runs between 0.24 and 1.0.
                const float fold = 0.62f + 0.38f * float(det_cos(x * 0.6 + y * 0.015));
                const float edge = x > width - 3 ? 0.7f : 1.0f;
                win.set(side == 0 ? x : w - 1 - x, y, scale(rgb(156, 18, 30), fold * edge));
            }
        }
        const float tx = side == 0 ? 16.0f : w - 16.0f;
        win.rounded_rect(tx - 12, 106, tx + 12, 114, 3, rgb(222, 182, 84));
    }
    c.paste(win, x0, y0);
}

void paint_picture_hills(Canvas& c, int x0, int y0) {
    Canvas p(128, 128);
    for (int y = 0; y < 128; ++y)
        for (int x = 0; x < 128; ++x) p.set(x, y, mix(rgb(250, 190, 130), rgb(120, 150, 200), 1.0f - y / 90.0f));
    p.disc(88, 58, 12, rgb(255, 230, 170));
    for (int x = 0; x < 128; ++x) {
        // The summit is at x = 50, where the ridge is at y = 40 before the noise; it falls away to
        // 70 at x = 110.
        const float ridge = 70 - 30 * (1.0f - std::fabs(x - 50) / 60.0f) - 6 * value_noise(x / 10.0f, 1, 64, 2u);
        const float hill = 96 - 8 * value_noise(x / 24.0f, 2, 64, 3u);
        for (int y = 0; y < 128; ++y) {
            if (y > hill)
                p.set(x, y, mix(rgb(236, 240, 250), rgb(196, 206, 230), (y - hill) / 30.0f));
            else if (y > ridge)
                p.set(x, y, y < ridge + 8 ? rgb(245, 245, 250) : rgb(90, 100, 130));
        }
    }
    p.fill_rect(30, 88, 52, 104, rgb(140, 60, 40));
    p.line(27, 90, 41, 78, 4, rgb(240, 240, 250));
    p.line(41, 78, 55, 90, 4, rgb(240, 240, 250));
    p.fill_rect(36, 92, 42, 98, rgb(255, 210, 100));
    // The frame goes on last and covers the outer 13 pixels, so 102 by 102 pixels of the scene
    // stay visible. The other two framed pictures do the same.
    gilded_frame(p, 0, 0, 128, 128, 13);
    c.paste(p, x0, y0);
}

void paint_picture_candle(Canvas& c, int x0, int y0) {
    Canvas p(128, 128);
    for (int y = 0; y < 128; ++y)
        for (int x = 0; x < 128; ++x) {
            // Distance from a point near the flame, which makes a round glow that reaches the dark
            // background colour 60 pixels out.
            const float d = std::sqrt((x - 64.0f) * (x - 64.0f) + (y - 50.0f) * (y - 50.0f));
            p.set(x, y, mix(rgb(120, 70, 30), rgb(24, 14, 20), clamp01(d / 60.0f)));
        }
    p.fill_rect(54, 58, 74, 104, rgb(230, 220, 190));
    p.fill_rect(54, 58, 58, 104, rgb(200, 190, 160));
    p.line(64, 58, 64, 52, 1.5f, rgb(40, 30, 20));
    // Three discs, smaller, paler and higher in turn, build the flame; in another order the large
    // one would hide the bright core.
    p.disc(64, 44, 6, rgb(255, 170, 40), 0.9f);
    p.disc(64, 41, 4, rgb(255, 230, 140));
    p.disc(64, 39, 2, rgb(255, 255, 230));
    // Holly at the foot of the candle.
    for (int side = -1; side <= 1; side += 2) {
        p.line(64, 104, 64 + side * 22, 98, 8, rgb(30, 100, 40));
        p.line(64, 106, 64 + side * 18, 110, 7, rgb(24, 84, 34));
    }
    p.disc(60, 102, 4, rgb(200, 20, 30));
    p.disc(67, 104, 4, rgb(200, 20, 30));
    p.disc(64, 99, 4, rgb(220, 30, 40));
    // Covers the lower part of the holly from y = 108 down. The frame then takes everything from y
    // = 115, so seven rows of this strip remain.
    p.fill_rect(10, 108, 118, 118, rgb(70, 40, 30));
    gilded_frame(p, 0, 0, 128, 128, 13);
    c.paste(p, x0, y0);
}

void paint_picture_tree(Canvas& c, int x0, int y0) {
    Canvas p(128, 128, rgb(232, 224, 200));
    for (int y = 0; y < 128; ++y)
        for (int x = 0; x < 128; ++x)
            p.set(x, y, scale(rgb(60, 30, 50), 0.9f + 0.2f * fbm(x / 16.0f, y / 16.0f, 8, 3, 19u)));
    p.fill_rect(58, 94, 70, 106, rgb(90, 56, 30));
    for (int tier = 0; tier < 3; ++tier) {
        const float top = 26.0f + tier * 18, bottom = 62.0f + tier * 16, half = 20.0f + tier * 8;
        // The same inside test as for the window's fir trees: negative within the triangle, 1
        // above or below it. The tiers run from y = 26 to 62, 44 to 78 and 62 to 94.
        auto tri = [=](float x, float y) {
            const float v = (y - top) / (bottom - top);
            if (v < 0 || v > 1) return 1.0f;
            return std::fabs(x - 64) - half * v;
        };
        p.fill_sdf(int(64 - half - 2), int(top - 2), int(64 + half + 3), int(bottom + 2), tri, rgb(30, 110, 50));
    }
    const Rgb balls[4] = {rgb(220, 30, 40), rgb(240, 200, 60), rgb(60, 120, 230), rgb(240, 240, 240)};
    Random rnd(77);
    for (int k = 0; k < 14; ++k) {
        // The sideways range grows with y to follow the tree: 7 pixels either way at y = 40, 33 at
        // y = 92, just inside its sides at those heights.
        const float y = rnd.range(40, 92), spread = (y - 26) * 0.5f;
        p.disc(64 + rnd.range(-spread, spread), y, 2.6f, balls[k % 4]);
    }
    // Star on top.
    for (int arm = 0; arm < 5; ++arm) {
        // y grows downwards, so -Pi / 2 points the first arm straight up; the rest follow 72
        // degrees apart.
        const double a = -Pi / 2 + arm * 2 * Pi / 5;
        p.line(64, 24, 64 + float(det_cos(a)) * 9, 24 + float(det_sin(a)) * 9, 3.5f, rgb(255, 220, 80));
    }
    p.fill_rect(34, 100, 52, 112, rgb(200, 30, 40));
    p.fill_rect(42, 100, 44, 112, rgb(250, 220, 90));
    p.fill_rect(76, 102, 96, 112, rgb(40, 90, 190));
    p.fill_rect(85, 102, 87, 112, rgb(250, 250, 250));
    gilded_frame(p, 0, 0, 128, 128, 13);
    c.paste(p, x0, y0);
}

void paint_wreath(Canvas& c, int x0, int y0) {
    // Comes first because it fills the whole 128 by 128 cell. The pattern is pixel for pixel the
    // one paint_room makes for the plain wall, and it shows around the wreath and through its
    // middle.
    paint_wallpaper(c, x0, y0, 128, 128);
    Canvas& p = c;
    const float cx = x0 + 64.0f, cy = y0 + 62.0f;
    p.disc(cx + 3, cy + 4, 44, rgb(0, 0, 0), 0.25f); // soft shadow on the wall
    Random rnd(1225);
    const Rgb greens[3] = {rgb(18, 60, 30), rgb(30, 90, 42), rgb(56, 126, 60)};
    for (int layer = 0; layer < 3; ++layer) {
        for (int k = 0; k < 260; ++k) {
            const double a = rnd.range(0, float(2 * Pi));
            // Starting at least 26 from the centre keeps the middle mostly open. At most 42 plus a
            // length of 10 makes 52, which stays inside the cell; the strokes go straight into the
            // atlas, so longer ones could run into a neighbouring area.
            const float r = rnd.range(26, 42);
            const float x = cx + float(det_cos(a)) * r, y = cy + float(det_sin(a)) * r;
            // The needle points along the ring, up to 0.8 radians, about 46 degrees, to either
            // side, so the strands look wound rather than spiky.
            const double d = a + Pi / 2 + rnd.range(-0.8f, 0.8f);
            const float len = rnd.range(5, 10);
            p.line(x, y, x + float(det_cos(d)) * len, y + float(det_sin(d)) * len, 2.0f, greens[layer]);
        }
    }
    for (int k = 0; k < 10; ++k) {
        const double a = k * 2 * Pi / 10 + 0.3;
        const float x = cx + float(det_cos(a)) * 34, y = cy + float(det_sin(a)) * 34;
        p.disc(x, y, 3.5f, rgb(200, 20, 30));
        p.disc(x - 1, y - 1, 1.2f, rgb(255, 200, 200), 0.7f);
    }
    // Bow at the bottom.
    const Rgb red = rgb(196, 22, 34), deep = rgb(130, 10, 20);
    p.line(cx, cy + 38, cx - 16, cy + 28, 10, red);
    p.line(cx, cy + 38, cx + 16, cy + 28, 10, red);
    p.line(cx, cy + 38, cx - 9, cy + 58, 6, deep);
    p.line(cx, cy + 38, cx + 9, cy + 58, 6, deep);
    p.disc(cx, cy + 38, 5, deep);
}

void paint_clock(Canvas& c, int x0, int y0) {
    paint_wallpaper(c, x0, y0, 128, 128);
    const float cx = x0 + 64.0f, cy = y0 + 64.0f;
    c.disc(cx + 3, cy + 4, 50, rgb(0, 0, 0), 0.3f);
    c.disc(cx, cy, 50, rgb(120, 70, 30));
    c.ring(cx, cy, 46, 4, rgb(220, 180, 90));
    c.disc(cx, cy, 42, rgb(244, 238, 220));
    for (int h = 0; h < 12; ++h) {
        const double a = h * 2 * Pi / 12;
        // Sine for x and minus cosine for y measure the angle clockwise from twelve: h = 3 gives
        // dx = 1, dy = 0. The hands below use the same convention.
        const float dx = float(det_sin(a)), dy = -float(det_cos(a));
        const float inner = h % 3 == 0 ? 30.0f : 34.0f;
        c.line(cx + dx * inner, cy + dy * inner, cx + dx * 39, cy + dy * 39, h % 3 == 0 ? 3.5f : 2.0f, rgb(40, 30, 30));
    }
    // Five to twelve: nearly time for presents.
    const double minute = -5 * 2 * Pi / 60, hour = 11.92 * 2 * Pi / 12;
    c.line(cx, cy, cx + float(det_sin(hour)) * 22, cy - float(det_cos(hour)) * 22, 4.5f, rgb(30, 24, 24));
    c.line(cx, cy, cx + float(det_sin(minute)) * 34, cy - float(det_cos(minute)) * 34, 3.0f, rgb(30, 24, 24));
    c.disc(cx, cy, 4, rgb(180, 30, 30));
}

// A cloth banner with a gold hem and a string of letters.
void paint_banner(Canvas& c, int x0, int y0) {
    const int w = 256, h = 58;
    Canvas b(w, h, rgb(240, 232, 206));
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            // Woven cloth and a soft sag towards the middle.
            const float weave = 0.95f + 0.05f * float(((x + y) & 3) == 0);
            const float sag = 1.0f - 0.06f * std::fabs(x - 128.0f) / 128.0f;
            b.set(x, y, scale(rgb(176, 22, 34), weave * sag));
        }
    b.fill_rect(0, 0, w, 4, rgb(222, 184, 96));
    b.fill_rect(0, h - 4, w, h, rgb(222, 184, 96));
    b.fill_rect(0, 0, 3, h, rgb(222, 184, 96));
    b.fill_rect(w - 3, 0, w, h, rgb(222, 184, 96));
    const char* text = "MERRY XMAS";
    const int cell = 3;
    // Centres the text, taking a letter to be 7 cells high: (58 - 21) / 2 puts the top at y = 18.
    // The dark copy is drawn first, two pixels down and right, as a shadow.
    const int tx = (w - Canvas::text_width(text, cell)) / 2, ty = (h - 7 * cell) / 2;
    b.text(tx + 2, ty + 2, text, cell, rgb(90, 10, 16));
    b.text(tx, ty, text, cell, rgb(250, 236, 180));
    snowflake(b, 14, h / 2.0f, 9, 1.6f, rgb(250, 250, 255), 0.9f);
    snowflake(b, w - 14.0f, h / 2.0f, 9, 1.6f, rgb(250, 250, 255), 0.9f);
    c.paste(b, x0, y0);
}

} // namespace

RgbaImage paint_room() {
    Canvas c(AtlasSize, AtlasSize, rgb(128, 128, 128));
    {
        Canvas tile(256, 256);
        // paint_floor and paint_frieze take no size, so the canvases made for them must match what
        // they write, 256 by 256 and 128 by 96.
        paint_floor(tile, 0, 0);
        place_tile(c, tile, FloorArea);
    }
    {
        Canvas tile(128, 128);
        paint_wallpaper(tile, 0, 0, 128, 128);
        place_tile(c, tile, WallpaperArea);
    }
    {
        Canvas tile(128, 64);
        paint_ceiling(tile, 0, 0, 128, 64);
        place_tile(c, tile, CeilingArea);
    }
    {
        Canvas tile(128, 32);
        const float cornice[] = {0.70f, 0.86f, 1.0f, 0.95f, 0.80f, 0.92f, 1.0f, 0.75f};
        paint_moulding(tile, 0, 0, 128, 32, cornice, 8, false);
        place_tile(c, tile, CorniceArea);
    }
    {
        Canvas tile(128, 32);
        const float skirting[] = {0.78f, 1.0f, 0.9f, 0.96f, 0.96f, 0.96f, 0.94f, 0.86f};
        paint_moulding(tile, 0, 0, 128, 32, skirting, 8, true);
        place_tile(c, tile, SkirtingArea);
    }
    {
        Canvas tile(128, 96);
        paint_frieze(tile, 0, 0);
        place_tile(c, tile, FriezeArea);
    }
    // These painters get a corner but no size, so the rectangles must have room for what they
    // write: 128 by 128 for the clock, pictures and wreath, 256 by 176 for the window and 256 by
    // 58 for the banner.
    paint_clock(c, int(Clock.x0), int(Clock.y0));
    paint_window(c, int(Window.x0), int(Window.y0));
    paint_picture_hills(c, int(PictureHills.x0), int(PictureHills.y0));
    paint_picture_candle(c, int(PictureCandle.x0), int(PictureCandle.y0));
    paint_picture_tree(c, int(PictureTree.x0), int(PictureTree.y0));
    paint_wreath(c, int(Wreath.x0), int(Wreath.y0));
    paint_banner(c, int(Banner.x0), int(Banner.y0));
    return c.to_image();
}

} // namespace datagen
