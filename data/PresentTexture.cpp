#include <cmath>

#include "data/Canvas.h"
#include "data/DetMath.h"
#include "data/Present.h"

namespace datagen {

namespace {

constexpr int kSize = 256;
constexpr float kRibbonHalf = 20.0f; // pixels

// A five-pointed star as a distance-like field (negative inside).
float star_field(float x, float y, float cx, float cy, float outer) {
    const float dx = x - cx, dy = y - cy;
    const float r = std::sqrt(dx * dx + dy * dy);
    if (r < 1e-4f)
        return -outer;
    // Angle folded into one of the ten half-points, from the dot product with
    // the star's axes, so no atan is needed.
    float best = -2.0f;
    for (int k = 0; k < 5; ++k) {
        const double a = -kPi / 2 + k * 2 * kPi / 5;
        const float d = (dx * float(det_cos(a)) + dy * float(det_sin(a))) / r;
        if (d > best) best = d;
    }
    // best = cos(angle to the nearest point): 1 at a point, cos(36 deg) between.
    const float t = (1.0f - best) / (1.0f - 0.809017f);
    const float reach = outer * (1.0f - 0.55f * (t > 1 ? 1 : t));
    return r - reach;
}

} // namespace

RgbaImage paint_present() {
    Canvas c(kSize, kSize);
    const Rgb paper = rgb(176, 18, 32), paper_dark = rgb(130, 10, 24);
    for (int y = 0; y < kSize; ++y)
        for (int x = 0; x < kSize; ++x) {
            // Fine diagonal sheen like glossy paper.
            const float sheen = 0.9f + 0.1f * fbm(x / 32.0f + y / 64.0f, y / 32.0f, 8, 2, 5u);
            c.set(x, y, scale(mix(paper_dark, paper, sheen), 1.0f));
        }
    // Gold stars and white dots in a staggered grid.
    for (int j = 0; j < 5; ++j)
        for (int i = 0; i < 5; ++i) {
            const float cx = 25.6f + i * 51.2f + (j % 2) * 25.6f, cy = 25.6f + j * 51.2f;
            auto star = [=](float x, float y) { return star_field(x, y, cx, cy, 11.0f); };
            c.fill_sdf(int(cx) - 14, int(cy) - 14, int(cx) + 15, int(cy) + 15, star, rgb(236, 196, 80));
            c.disc(cx + 25.6f, cy + 25.6f, 3.0f, rgb(250, 244, 230), 0.9f);
        }
    // The ribbon cross: satin gold with a sheen across its width and darker edges.
    const float mid = kSize * 0.5f;
    for (int y = 0; y < kSize; ++y)
        for (int x = 0; x < kSize; ++x) {
            const float dv = std::fabs(x + 0.5f - mid), dh = std::fabs(y + 0.5f - mid);
            const float d = dv < dh ? dv : dh;
            if (d > kRibbonHalf + 1)
                continue;
            const float across = d / kRibbonHalf;
            Rgb col = mix(rgb(255, 232, 140), rgb(196, 140, 40), across * across);
            if (across > 0.86f)
                col = scale(col, 0.75f);
            const float coverage = kRibbonHalf + 0.5f - d;
            c.blend(x, y, col, coverage > 1 ? 1 : coverage);
        }
    // A shadow line along the ribbon where it crosses itself.
    c.ring(mid, mid, 14, 2, rgb(150, 100, 30), 0.6f);
    c.disc(mid, mid, 12, rgb(240, 200, 90));
    c.disc(mid - 3, mid - 3, 5, rgb(255, 244, 190), 0.7f);
    return c.to_image();
}

} // namespace datagen
