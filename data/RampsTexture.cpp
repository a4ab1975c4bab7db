// Paints the ramps' atlas: wood grain, painted boards, chevrons, shelves and edges.

#include <cmath>
#include <functional>

#include "data/Canvas.h"
#include "data/Ramps.h"

namespace datagen {

using namespace ramps;

namespace {

// Uses floor, not truncation, so negative input still wraps upwards: -0.25 gives 0.75.
float fract(float v) { return v - std::floor(v); }
float clamp01(float v) { return v < 0 ? 0 : v > 1 ? 1 : v; }

// Wood grain along x or y of a rectangle: tone in [0, 1]. The warp repeats
// every 256 pixels along the grain, so a board continues across cells.
float grain(float along, float across, uint32_t seed) {
    const float warp = 4.0f * fbm(along / 32.0f, across / 8.0f, 8, 3, seed);
    // One ring spans 6 pixels across the grain, bent by the warp. The tone is 0.6 in the middle of
    // a ring and rises to 1.0 at its borders.
    const float rings = fract((across + warp) / 6.0f);
    return 0.6f + 0.4f * std::fabs(rings - 0.5f) * 2.0f;
}

// Boards of painted wood, the grain showing through the paint; `boards`
// planks side by side along x (vertical = the ramp's length).
void paint_painted_boards(Canvas& c, const AtlasRect& r, int boards, Rgb paint, uint32_t seed) {
    const int x0 = int(r.x0), y0 = int(r.y0), w = int(r.x1 - r.x0), h = int(r.y1 - r.y0);
    const int board = w / boards;
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            const int k = x / board, in = x % board;
            // The plank index changes the seed, so the grain breaks at each seam, while the wear
            // below uses one seed and runs across all planks.
            const float g = grain(float(y), float(x), seed + uint32_t(k));
            const float wear = fbm(x / 16.0f, y / 16.0f, 16, 3, seed + 50u);
            Rgb col = scale(paint, 0.82f + 0.18f * g);
            col = mix(col, rgb(170, 120, 70), clamp01((wear - 0.62f) * 3.0f)); // worn to the wood
            // Distance to the nearer plank side. With 64-pixel planks, in = 62 gives 1, so each
            // seam is a dark pixel on both planks with two softer pixels beside it.
            const int edge = in < board - 1 - in ? in : board - 1 - in;
            if (edge == 0)
                col = scale(col, 0.45f);
            else if (edge < 3)
                col = scale(col, 0.85f);
            c.set(x0 + x, y0 + y, col);
        }
    }
}

void paint_chevrons(Canvas& c, const AtlasRect& r) {
    const float cx = float(r.x0 + r.x1) * 0.5f, w = float(r.x1 - r.x0);
    for (int k = 0; k < 2; ++k) {
        // On a 256-pixel tile the tips lie at rows 40 and 168, and the arms end 61 pixels lower
        // and 77 pixels to either side.
        const float tip = float(r.y0) + 40.0f + k * 128.0f; // pointing up the ramp
        const float arm = w * 0.30f;
        c.line(cx - arm, tip + arm * 0.8f, cx, tip, 16.0f, rgb(250, 246, 232), 0.92f);
        c.line(cx, tip, cx + arm, tip + arm * 0.8f, 16.0f, rgb(250, 246, 232), 0.92f);
    }
    // Yellow and black hazard edges down both sides.
    for (int side = 0; side < 2; ++side) {
        const int xa = side == 0 ? int(r.x0) : int(r.x1) - 14;
        for (int y = int(r.y0); y < int(r.y1); ++y)
            for (int x = xa; x < xa + 14; ++x) {
                // x + y from 0 to 15 is yellow, 16 to 31 dark. The 32-pixel period divides the
                // 256-pixel tile, so the stripes continue into the next one.
                const bool yellow = int(std::floor((y + x) / 16.0f)) % 2 == 0;
                c.blend(x, y, yellow ? rgb(240, 196, 40) : rgb(30, 30, 30), 0.9f);
            }
    }
}

// Natural varnished boards along x with a few knots.
void paint_shelf(Canvas& c, const AtlasRect& r, float darkness, uint32_t seed) {
    const int x0 = int(r.x0), y0 = int(r.y0), w = int(r.x1 - r.x0), h = int(r.y1 - r.y0);
    const Rgb light = rgb(214, 164, 104), dark = rgb(140, 90, 46);
    const int board = h / 3 > 0 ? h / 3 : 1;
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            const int k = y / board, in = y % board;
            const float g = grain(float(x), float(y), seed + uint32_t(k) * 3u);
            Rgb col = mix(dark, light, clamp01(g * (0.85f + 0.3f * hash_unit(k, 0, seed))));
            const int edge = in < board - 1 - in ? in : board - 1 - in;
            if (edge == 0 && board > 8) col = scale(col, 0.55f);
            c.set(x0 + x, y0 + y, scale(col, darkness));
        }
    }
    Random rnd(seed);
    for (int i = 0; i < 3; ++i) {
        const float kx = x0 + rnd.range(20, w - 20.0f), ky = y0 + rnd.range(10, h - 10.0f);
        c.disc(kx, ky, 6, scale(rgb(96, 56, 26), darkness), 0.8f);
        c.ring(kx, ky, 9, 2, scale(rgb(120, 76, 36), darkness), 0.6f);
    }
}

// The bare underside of a shelf: pale unvarnished pine, lighter than the
// top, since only the ambient light reaches it, with two battens screwed
// across the boards.
void paint_shelf_underside(Canvas& c, const AtlasRect& r, uint32_t seed) {
    const int x0 = int(r.x0), y0 = int(r.y0), w = int(r.x1 - r.x0), h = int(r.y1 - r.y0);
    const Rgb light = rgb(250, 230, 190), dark = rgb(214, 178, 126);
    const int board = h / 4 > 0 ? h / 4 : 1;
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            const int k = y / board, in = y % board;
            const float g = grain(float(x), float(y), seed + uint32_t(k) * 5u);
            Rgb col = mix(dark, light, clamp01(0.35f + 0.65f * g));
            if (in == 0 || in == board - 1) col = scale(col, 0.7f);
            c.set(x0 + x, y0 + y, col);
        }
    }
    const int batten = w / 10;
    for (int b = 0; b < 2; ++b) {
        const int bx = x0 + (b == 0 ? w / 4 : 3 * w / 4) - batten / 2;
        for (int y = y0; y < y0 + h; ++y)
            for (int x = bx; x < bx + batten; ++x) {
                const float g = grain(float(y), float(x), seed + 90u + uint32_t(b));
                const bool rim = x == bx || x == bx + batten - 1;
                c.set(x, y, scale(mix(rgb(200, 150, 92), rgb(232, 190, 130), g), rim ? 0.6f : 1.0f));
            }
        for (int k = 0; k < 4; ++k)
            c.disc(float(bx + batten / 2), float(y0 + board / 2 + k * board), 2.2f, rgb(110, 110, 118));
    }
}

void paint_edge(Canvas& c, const AtlasRect& r, Rgb paint) {
    const int x0 = int(r.x0), y0 = int(r.y0), w = int(r.x1 - r.x0), h = int(r.y1 - r.y0);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            // Tripling y squeezes the 6-pixel rings into 2 rows, to suit a strip only 64 rows
            // high.
            const float g = grain(float(x), float(y) * 3, 300u);
            const float rim = (y < 4 || y >= h - 4) ? 0.75f : 1.0f;
            c.set(x0 + x, y0 + y, scale(paint, (0.85f + 0.15f * g) * rim));
        }
}

// Paints a tile at the full size of its area, then fits it into the area's gutter.
void paint_tile(Canvas& atlas, const TileArea& t, const std::function<void(Canvas&, const AtlasRect&)>& paint) {
    const int w = int(t.area.x1 - t.area.x0), h = int(t.area.y1 - t.area.y0);
    Canvas tile(w, h);
    paint(tile, AtlasRect{0, 0, double(w), double(h)});
    place_tile(atlas, tile, t);
}

} // namespace

RgbaImage paint_ramps() {
    Canvas c(AtlasSize, AtlasSize);
    paint_tile(c, RampTopArea, [](Canvas& t, const AtlasRect& r) {
        paint_painted_boards(t, r, 4, rgb(40, 104, 190), 11u);
        paint_chevrons(t, r);
    });
    paint_tile(c, ShelfTopArea, [](Canvas& t, const AtlasRect& r) { paint_shelf(t, r, 1.0f, 21u); });
    paint_tile(c, RampEdgeArea, [](Canvas& t, const AtlasRect& r) { paint_edge(t, r, rgb(200, 40, 40)); });
    paint_tile(c, ShelfEdgeArea, [](Canvas& t, const AtlasRect& r) { paint_edge(t, r, rgb(176, 120, 66)); });
    paint_tile(c, RampUnderArea,
               [](Canvas& t, const AtlasRect& r) { paint_painted_boards(t, r, 4, rgb(30, 70, 130), 31u); });
    paint_tile(c, ShelfUnderArea, [](Canvas& t, const AtlasRect& r) { paint_shelf_underside(t, r, 41u); });
    return c.to_image();
}

} // namespace datagen
