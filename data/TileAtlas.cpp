// Copies a repeating tile into its atlas area, gutter included.

#include "data/TileAtlas.h"

#include <algorithm>
#include <cmath>

namespace datagen {

void place_tile(Canvas& c, const Canvas& tile, const TileArea& t) {
    const int ax = int(t.area.x0), ay = int(t.area.y0);
    const int aw = int(t.area.x1 - t.area.x0), ah = int(t.area.y1 - t.area.y0);
    const float iw = float(aw - 2 * t.gutter_x), ih = float(ah - 2 * t.gutter_y);
    const int tw = tile.width(), th = tile.height();
    // The remainder takes the sign of v in C++, so the second step turns -1 into n - 1; gutter
    // pixels before the tile's first column or row need this.
    auto wrap = [](int v, int n) { return ((v % n) + n) % n; };
    for (int y = 0; y < ah; ++y) {
        // Pixel centres map to texel centres. With a gutter of 8, an inner height of 64 and a tile
        // of 64 rows, y = 8 gives 0 and y = 7 gives -1, one row before the tile.
        float ty = (y + 0.5f - float(t.gutter_y)) / ih * th - 0.5f;
        if (!t.wraps_y) ty = ty < 0 ? 0 : ty > th - 1 ? float(th - 1) : ty;
        const int y0 = int(std::floor(ty));
        const float fy = ty - float(y0);
        for (int x = 0; x < aw; ++x) {
            const float tx = (x + 0.5f - float(t.gutter_x)) / iw * tw - 0.5f;
            const int x0 = int(std::floor(tx));
            const float fx = tx - float(x0);
            const int xa = wrap(x0, tw), xb = wrap(x0 + 1, tw);
            // Without vertical wrapping ty can be th - 1, whose lower neighbour would lie outside
            // the tile.
            const int ya = wrap(y0, th), yb = t.wraps_y ? wrap(y0 + 1, th) : std::min(y0 + 1, th - 1);
            const Rgb top = mix(tile.get(xa, ya), tile.get(xb, ya), fx);
            const Rgb bottom = mix(tile.get(xa, yb), tile.get(xb, yb), fx);
            c.set(ax + x, ay + y, mix(top, bottom, fy));
        }
    }
}

} // namespace datagen
