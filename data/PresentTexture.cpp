// Paints the wrapping paper: gold stars and dots under a satin ribbon cross.

#include <cmath>

#include "data/Canvas.h"
#include "data/DetMath.h"
#include "data/Present.h"

namespace datagen {

namespace {

constexpr int Size = 256;
constexpr float RibbonHalf = 20.0f; // pixels

// A five-pointed star: the union of five kites from the centre to each point.
float star_field(float x, float y, float cx, float cy, float outer) {
    const float inner = outer * 0.42f;
    float best = 1e9f;
    for (int k = 0; k < 5; ++k) {
        const double a = -Pi / 2 + k * 2 * Pi / 5;
        const double left = a - Pi / 5, right = a + Pi / 5;
        const std::vector<float> xs = {cx, cx + inner * float(det_cos(left)), cx + outer * float(det_cos(a)),
                                       cx + inner * float(det_cos(right))};
        const std::vector<float> ys = {cy, cy + inner * float(det_sin(left)), cy + outer * float(det_sin(a)),
                                       cy + inner * float(det_sin(right))};
        const float d = convex_polygon_distance(x, y, xs, ys);
        if (d < best) best = d;
    }
    return best;
}

} // namespace

RgbaImage paint_present() {
    Canvas c(Size, Size);
    const Rgb paper = rgb(176, 18, 32), paper_dark = rgb(130, 10, 24);
    for (int y = 0; y < Size; ++y)
        for (int x = 0; x < Size; ++x) {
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
    const float mid = Size * 0.5f;
    for (int y = 0; y < Size; ++y)
        for (int x = 0; x < Size; ++x) {
            const float dv = std::fabs(x + 0.5f - mid), dh = std::fabs(y + 0.5f - mid);
            const float d = dv < dh ? dv : dh;
            if (d > RibbonHalf + 1) continue;
            const float across = d / RibbonHalf;
            Rgb col = mix(rgb(255, 232, 140), rgb(196, 140, 40), across * across);
            if (across > 0.86f) col = scale(col, 0.75f);
            const float coverage = RibbonHalf + 0.5f - d;
            c.blend(x, y, col, coverage > 1 ? 1 : coverage);
        }
    // A shadow line along the ribbon where it crosses itself.
    c.ring(mid, mid, 14, 2, rgb(150, 100, 30), 0.6f);
    c.disc(mid, mid, 12, rgb(240, 200, 90));
    c.disc(mid - 3, mid - 3, 5, rgb(255, 244, 190), 0.7f);
    return c.to_image();
}

} // namespace datagen
