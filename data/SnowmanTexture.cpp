// Paints the snowman's atlas: packed snow, coal, carrot and scarf.

#include <cmath>

#include "data/Canvas.h"
#include "data/Snowman.h"

namespace datagen {

using namespace snowman;

namespace {

float clamp01(float v) { return v < 0 ? 0 : v > 1 ? 1 : v; }

// Packed snow: white with cool blue hollows and bright sparkles. `shade`
// darkens rows near the ends (where the spheres meet the floor or each other).
void paint_snow(Canvas& c, const AtlasRect& r, uint32_t seed, float bottom_shade, float top_shade) {
    const int x0 = int(r.x0), y0 = int(r.y0), w = int(r.x1 - r.x0), h = int(r.y1 - r.y0);
    const Rgb bright = rgb(250, 252, 255), hollow = rgb(196, 210, 236);
    for (int y = 0; y < h; ++y) {
        const float along = (y + 0.5f) / h;
        for (int x = 0; x < w; ++x) {
            const float n = fbm(x / 16.0f, y / 16.0f, w / 16, 4, seed);
            Rgb col = mix(hollow, bright, clamp01(0.35f + 1.1f * (n - 0.35f)));
            const float low = clamp01((along - 0.72f) / 0.28f);
            const float high = clamp01((0.2f - along) / 0.2f);
            col = scale(col, 1.0f - bottom_shade * low * low - top_shade * high);
            if (hash_unit(x, y, seed + 7u) > 0.997f) col = rgb(255, 255, 255);
            c.set(x0 + x, y0 + y, col);
        }
    }
}

void paint_coal(Canvas& c, const AtlasRect& r) {
    for (int y = int(r.y0); y < int(r.y1); ++y)
        for (int x = int(r.x0); x < int(r.x1); ++x) {
            const float n = fbm(x / 8.0f, y / 8.0f, 16, 3, 61u);
            Rgb col = scale(rgb(36, 34, 38), 0.6f + 0.7f * n);
            if (hash_unit(x, y, 62u) > 0.985f) col = rgb(120, 120, 130); // glints
            c.set(x, y, col);
        }
}

void paint_carrot(Canvas& c, const AtlasRect& r) {
    const int h = int(r.y1 - r.y0);
    for (int y = 0; y < h; ++y) {
        const float along = (y + 0.5f) / h; // tip at the top
        // Thin dark rings at irregular spacing, like a real carrot's skin.
        const float ring = std::fabs(std::fmod(along * 9.0f + 0.3f * value_noise(along * 7, 0, 64, 4u), 1.0f) - 0.5f);
        for (int x = int(r.x0); x < int(r.x1); ++x) {
            Rgb col = mix(rgb(255, 140, 30), rgb(220, 96, 16), along);
            if (ring < 0.05f) col = scale(col, 0.75f);
            col = scale(col, 0.92f + 0.08f * hash_unit(x / 3, y, 63u));
            c.set(x, int(r.y0) + y, col);
        }
    }
}

void paint_scarf(Canvas& c, const AtlasRect& r) {
    const int w = int(r.x1 - r.x0), h = int(r.y1 - r.y0);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            // White bands round the scarf, a knit of little V stitches.
            const int band = (x / 16) % 4;
            Rgb col = band == 1 ? rgb(240, 236, 226) : band == 3 ? rgb(30, 110, 60) : rgb(190, 24, 34);
            const float stitch = std::fabs(std::fmod(x / 4.0f, 1.0f) - 0.5f) * 2;
            const float v = std::fmod(y / 4.0f + stitch * 0.5f, 1.0f);
            col = scale(col, 0.8f + 0.2f * v);
            c.set(int(r.x0) + x, int(r.y0) + y, col);
        }
}

} // namespace

RgbaImage paint_snowman() {
    Canvas c(AtlasSize, AtlasSize, rgb(240, 244, 250));
    paint_snow(c, BodySnow, 101u, 0.25f, 0.1f);
    paint_snow(c, HeadSnow, 202u, 0.12f, 0.0f);
    // Rosy cheeks either side of the nose: the face is at half a turn.
    const float hx = float(HeadSnow.x0), hy = float(HeadSnow.y0);
    const float hw = float(HeadSnow.x1 - HeadSnow.x0), hh = float(HeadSnow.y1 - HeadSnow.y0);
    for (float side : {-1.0f, 1.0f})
        for (int k = 0; k < 6; ++k)
            c.disc(hx + hw * (0.5f + side * 0.07f), hy + hh * 0.56f, 14.0f - 2 * k, rgb(255, 140, 150), 0.09f);
    paint_coal(c, Coal);
    paint_carrot(c, Carrot);
    paint_scarf(c, Scarf);
    return c.to_image();
}

} // namespace datagen
