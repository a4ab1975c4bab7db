// The canvas painters: blends, filled shapes by signed distance, lines, shading and value noise.

#include "data/Canvas.h"

#include <cmath>
#include <cstring>

namespace datagen {

// Paints into a grid of float colours and turns it into 8-bit RGBA at the end. The round and line
// shapes describe themselves as a signed distance in pixels, negative inside, and fill_sdf turns
// that into edge coverage; writes go through blend, which clips, except in shade_rect, which clips
// for itself. Text is drawn as small filled squares from a glyph table. The noise functions build
// on an integer hash, so equal arguments give equal values, while Random carries state from call
// to call.
float convex_polygon_distance(float x, float y, const std::vector<float>& xs, const std::vector<float>& ys) {
    const size_t n = xs.size();
    float area = 0;
    // Twice the signed area. Its sign tells the winding, so the points may be listed in either
    // direction.
    for (size_t i = 0; i < n; ++i) area += xs[i] * ys[(i + 1) % n] - xs[(i + 1) % n] * ys[i];
    const float sign = area > 0 ? 1.0f : -1.0f;
    float best = -1e9f;
    for (size_t i = 0; i < n; ++i) {
        const float ex = xs[(i + 1) % n] - xs[i], ey = ys[(i + 1) % n] - ys[i];
        const float length = std::sqrt(ex * ex + ey * ey);
        // A repeated point makes an edge of length zero, which has no direction and would divide
        // by zero.
        if (length <= 0) continue;
        // Signed distance to the edge's line, positive outside; the largest one wins. For the unit
        // square, (0.5, -1) gives 1. Past a corner the result is smaller than the true distance:
        // (2, 2) gives 1, not 1.41.
        const float d = sign * ((x - xs[i]) * ey - (y - ys[i]) * ex) / length;
        if (d > best) best = d;
    }
    return best;
}

Rgb rgb(int r, int g, int b) { return Rgb{r / 255.0f, g / 255.0f, b / 255.0f}; }

// t = 0 gives a and t = 1 gives b. t is not limited here; blend limits it for its own use.
Rgb mix(Rgb a, Rgb b, float t) { return Rgb{a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t}; }

Rgb scale(Rgb c, float k) { return Rgb{c.r * k, c.g * k, c.b * k}; }

Canvas::Canvas(int width, int height, Rgb fill)
    : width_(width), height_(height), pixels_(size_t(width) * height, fill) {}

// Pixels outside the canvas are ignored, so the painters that call this may run over the edges.
void Canvas::blend(int x, int y, Rgb c, float alpha) {
    if (x < 0 || y < 0 || x >= width_ || y >= height_ || alpha <= 0.0f) return;
    if (alpha > 1.0f) alpha = 1.0f;
    Rgb& p = pixels_[size_t(y) * width_ + x];
    p = mix(p, c, alpha);
}

// x1 and y1 are exclusive, and an empty or reversed range paints nothing.
void Canvas::fill_rect(int x0, int y0, int x1, int y1, Rgb c) {
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x) blend(x, y, c, 1.0f);
}

// The box must hold the whole shape plus half a pixel, since nothing outside it is painted. It is
// clipped first, so a large box costs no calls for pixels off the canvas.
void Canvas::fill_sdf(int x0, int y0, int x1, int y1, const Sdf& shape, Rgb c, float alpha) {
    if (x0 < 0) x0 = 0;
    if (y0 < 0) y0 = 0;
    if (x1 > width_) x1 = width_;
    if (y1 > height_) y1 = height_;
    for (int y = y0; y < y1; ++y) {
        for (int x = x0; x < x1; ++x) {
            float d = shape(x + 0.5f, y + 0.5f);
            // An edge through the pixel centre, d = 0, covers half; d = 0.25 covers a quarter, and
            // d = -0.5 or less covers it fully. This gives a soft edge one pixel wide.
            float coverage = 0.5f - d;
            if (coverage <= 0.0f) continue;
            if (coverage > 1.0f) coverage = 1.0f;
            blend(x, y, c, coverage * alpha);
        }
    }
}

void Canvas::disc(float cx, float cy, float radius, Rgb c, float alpha) {
    auto shape = [=](float x, float y) { return std::sqrt((x - cx) * (x - cx) + (y - cy) * (y - cy)) - radius; };
    fill_sdf(int(cx - radius - 2), int(cy - radius - 2), int(cx + radius + 3), int(cy + radius + 3), shape, c, alpha);
}

void Canvas::ring(float cx, float cy, float radius, float thickness, Rgb c, float alpha) {
    auto shape = [=](float x, float y) {
        float d = std::sqrt((x - cx) * (x - cx) + (y - cy) * (y - cy)) - radius;
        // The band is centred on the radius: radius 10 with thickness 4 covers distances 8 to 12.
        return std::fabs(d) - thickness * 0.5f;
    };
    float reach = radius + thickness + 2;
    fill_sdf(int(cx - reach), int(cy - reach), int(cx + reach + 1), int(cy + reach + 1), shape, c, alpha);
}

void Canvas::line(float x0, float y0, float x1, float y1, float thickness, Rgb c, float alpha) {
    const float dx = x1 - x0, dy = y1 - y0;
    const float len2 = dx * dx + dy * dy;
    auto shape = [=](float x, float y) {
        // Position of the nearest point along the segment. Limiting it to 0..1 gives round ends:
        // on a line from (0, 0) to (10, 0), the point (12, 0) has t = 1.2, cut to 1, and distance
        // 2. A line of zero length becomes a dot.
        float t = len2 > 0 ? ((x - x0) * dx + (y - y0) * dy) / len2 : 0.0f;
        if (t < 0) t = 0;
        if (t > 1) t = 1;
        float px = x0 + t * dx - x, py = y0 + t * dy - y;
        return std::sqrt(px * px + py * py) - thickness * 0.5f;
    };
    float reach = thickness + 2;
    fill_sdf(int(std::fmin(x0, x1) - reach), int(std::fmin(y0, y1) - reach), int(std::fmax(x0, x1) + reach + 1),
             int(std::fmax(y0, y1) + reach + 1), shape, c, alpha);
}

void Canvas::rounded_rect(float x0, float y0, float x1, float y1, float radius, Rgb c, float alpha) {
    const float cx = 0.5f * (x0 + x1), cy = 0.5f * (y0 + y1);
    // Half sizes of the inner box left after taking off the radius. The radius should not exceed
    // half the shorter side, or these turn negative.
    const float hx = 0.5f * (x1 - x0) - radius, hy = 0.5f * (y1 - y0) - radius;
    auto shape = [=](float x, float y) {
        float qx = std::fabs(x - cx) - hx, qy = std::fabs(y - cy) - hy;
        float ox = qx > 0 ? qx : 0, oy = qy > 0 ? qy : 0;
        float inside = qx > qy ? qx : qy;
        if (inside > 0) inside = 0;
        // Distance to the inner box, less the radius. For 20 x 10 with radius 2, hx = 8 and hy =
        // 3: the middle of the right side gives 2 + 0 - 2 = 0, the centre 0 - 3 - 2 = -5.
        return std::sqrt(ox * ox + oy * oy) + inside - radius;
    };
    fill_sdf(int(x0) - 1, int(y0) - 1, int(x1) + 2, int(y1) + 2, shape, c, alpha);
}

// Reads and writes pixels without blend, hence the bounds test. A factor above 1 can push a
// channel past 1; it is cut only on conversion to bytes.
void Canvas::shade_rect(int x0, int y0, int x1, int y1, float k) {
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x)
            if (x >= 0 && y >= 0 && x < width_ && y < height_) set(x, y, scale(get(x, y), k));
}

void Canvas::paste(const Canvas& other, int x, int y) {
    for (int j = 0; j < other.height(); ++j)
        for (int i = 0; i < other.width(); ++i) blend(x + i, y + j, other.get(i, j), 1.0f);
}

namespace {

// 5 x 7 capitals, digits and a few signs; each row's bit 4 is the leftmost column.
struct Glyph {
    char ch;
    uint8_t rows[7];
};

const Glyph Glyphs[] = {
    {'A', {0x0E, 0x11, 0x11, 0x1F, 0x11, 0x11, 0x11}}, {'B', {0x1E, 0x11, 0x11, 0x1E, 0x11, 0x11, 0x1E}},
    {'C', {0x0E, 0x11, 0x10, 0x10, 0x10, 0x11, 0x0E}}, {'D', {0x1E, 0x11, 0x11, 0x11, 0x11, 0x11, 0x1E}},
    {'E', {0x1F, 0x10, 0x10, 0x1E, 0x10, 0x10, 0x1F}}, {'F', {0x1F, 0x10, 0x10, 0x1E, 0x10, 0x10, 0x10}},
    {'G', {0x0E, 0x11, 0x10, 0x17, 0x11, 0x11, 0x0F}}, {'H', {0x11, 0x11, 0x11, 0x1F, 0x11, 0x11, 0x11}},
    {'I', {0x0E, 0x04, 0x04, 0x04, 0x04, 0x04, 0x0E}}, {'J', {0x07, 0x02, 0x02, 0x02, 0x02, 0x12, 0x0C}},
    {'K', {0x11, 0x12, 0x14, 0x18, 0x14, 0x12, 0x11}}, {'L', {0x10, 0x10, 0x10, 0x10, 0x10, 0x10, 0x1F}},
    {'M', {0x11, 0x1B, 0x15, 0x15, 0x11, 0x11, 0x11}}, {'N', {0x11, 0x11, 0x19, 0x15, 0x13, 0x11, 0x11}},
    {'O', {0x0E, 0x11, 0x11, 0x11, 0x11, 0x11, 0x0E}}, {'P', {0x1E, 0x11, 0x11, 0x1E, 0x10, 0x10, 0x10}},
    {'Q', {0x0E, 0x11, 0x11, 0x11, 0x15, 0x12, 0x0D}}, {'R', {0x1E, 0x11, 0x11, 0x1E, 0x14, 0x12, 0x11}},
    {'S', {0x0F, 0x10, 0x10, 0x0E, 0x01, 0x01, 0x1E}}, {'T', {0x1F, 0x04, 0x04, 0x04, 0x04, 0x04, 0x04}},
    {'U', {0x11, 0x11, 0x11, 0x11, 0x11, 0x11, 0x0E}}, {'V', {0x11, 0x11, 0x11, 0x11, 0x11, 0x0A, 0x04}},
    {'W', {0x11, 0x11, 0x11, 0x15, 0x15, 0x15, 0x0A}}, {'X', {0x11, 0x11, 0x0A, 0x04, 0x0A, 0x11, 0x11}},
    {'Y', {0x11, 0x11, 0x0A, 0x04, 0x04, 0x04, 0x04}}, {'Z', {0x1F, 0x01, 0x02, 0x04, 0x08, 0x10, 0x1F}},
    {'0', {0x0E, 0x11, 0x13, 0x15, 0x19, 0x11, 0x0E}}, {'1', {0x04, 0x0C, 0x04, 0x04, 0x04, 0x04, 0x0E}},
    {'2', {0x0E, 0x11, 0x01, 0x02, 0x04, 0x08, 0x1F}}, {'3', {0x1F, 0x02, 0x04, 0x02, 0x01, 0x11, 0x0E}},
    {'4', {0x02, 0x06, 0x0A, 0x12, 0x1F, 0x02, 0x02}}, {'5', {0x1F, 0x10, 0x1E, 0x01, 0x01, 0x11, 0x0E}},
    {'6', {0x06, 0x08, 0x10, 0x1E, 0x11, 0x11, 0x0E}}, {'7', {0x1F, 0x01, 0x02, 0x04, 0x08, 0x08, 0x08}},
    {'8', {0x0E, 0x11, 0x11, 0x0E, 0x11, 0x11, 0x0E}}, {'9', {0x0E, 0x11, 0x11, 0x0F, 0x01, 0x02, 0x0C}},
    {'-', {0x00, 0x00, 0x00, 0x1F, 0x00, 0x00, 0x00}}, {'.', {0x00, 0x00, 0x00, 0x00, 0x00, 0x0C, 0x0C}},
    {'!', {0x04, 0x04, 0x04, 0x04, 0x04, 0x00, 0x04}}, {' ', {0, 0, 0, 0, 0, 0, 0}},
};

// The match is exact, so lower-case letters find nothing and give null.
const Glyph* find_glyph(char ch) {
    for (const Glyph& g : Glyphs)
        if (g.ch == ch) return &g;
    return nullptr;
}

} // namespace

int Canvas::text_width(const char* str, int cell) {
    int n = int(std::strlen(str));
    // A character takes 5 columns and a gap, and the last gap is not counted: 3 characters at cell
    // 2 are (18 - 1) * 2 = 34 pixels.
    return n == 0 ? 0 : (n * 6 - 1) * cell;
}

void Canvas::text(int x, int y, const char* str, int cell, Rgb c) {
    for (int i = 0; str[i]; ++i) {
        const Glyph* g = find_glyph(str[i]);
        if (g) {
            for (int row = 0; row < 7; ++row)
                for (int col = 0; col < 5; ++col)
                    if (g->rows[row] & (0x10 >> col))
                        fill_rect(x + col * cell, y + row * cell, x + (col + 1) * cell, y + (row + 1) * cell, c);
        }
        // Advances for characters without a glyph too, which keeps the drawn width in step with
        // text_width.
        x += 6 * cell;
    }
}

namespace {

uint8_t to_byte(float v) {
    // Written as a negated test so that NaN also becomes 0 and never reaches the cast.
    if (!(v > 0.0f)) return 0;
    if (v >= 1.0f) return 255;
    // Adding a half rounds to nearest: 0.5 becomes 128.
    return uint8_t(v * 255.0f + 0.5f);
}

} // namespace

RgbaImage Canvas::to_image() const {
    RgbaImage image;
    image.width = width_;
    image.height = height_;
    image.pixels.resize(pixels_.size() * 4);
    for (size_t i = 0; i < pixels_.size(); ++i) {
        image.pixels[4 * i + 0] = to_byte(pixels_[i].r);
        image.pixels[4 * i + 1] = to_byte(pixels_[i].g);
        image.pixels[4 * i + 2] = to_byte(pixels_[i].b);
        image.pixels[4 * i + 3] = 255;
    }
    return image;
}

// alpha runs row by row like the pixels. If it is shorter, the remaining pixels stay opaque; extra
// values are ignored.
RgbaImage Canvas::to_image_with_alpha(const std::vector<float>& alpha) const {
    RgbaImage image = to_image();
    for (size_t i = 0; i < pixels_.size() && i < alpha.size(); ++i) image.pixels[4 * i + 3] = to_byte(alpha[i]);
    return image;
}

// Unsigned arithmetic wraps by definition, so negative coordinates are allowed. The shifts and
// multiplications spread each input bit, so neighbouring points get unrelated values.
uint32_t hash2(int x, int y, uint32_t seed) {
    uint32_t h = uint32_t(x) * 0x8DA6B343u ^ uint32_t(y) * 0xD8163841u ^ seed * 0xCB1AB31Fu;
    h ^= h >> 16;
    h *= 0x7FEB352Du;
    h ^= h >> 15;
    h *= 0x846CA68Bu;
    h ^= h >> 16;
    return h;
}

// 24 bits fit a float exactly, so the result stays below 1; using all 32 could round up to 1.
float hash_unit(int x, int y, uint32_t seed) { return float(hash2(x, y, seed) >> 8) / 16777216.0f; }

namespace {

int wrap(int v, int period) {
    // The remainder keeps the sign of v: -1 % 8 is -1, moved up to 7. The period must be positive.
    int m = v % period;
    return m < 0 ? m + period : m;
}

// Flat at 0 and 1, so the slope does not jump at lattice lines; 0.25 becomes 0.15625.
float smooth(float t) { return t * t * (3.0f - 2.0f * t); }

} // namespace

float value_noise(float x, float y, int period, uint32_t seed) {
    const float fx = std::floor(x), fy = std::floor(y);
    const int ix = int(fx), iy = int(fy);
    const float tx = smooth(x - fx), ty = smooth(y - fy);
    // Both neighbours wrap, so the last cell blends back into column 0 and the noise tiles without
    // a seam every period units.
    const int x0 = wrap(ix, period), x1 = wrap(ix + 1, period);
    const int y0 = wrap(iy, period), y1 = wrap(iy + 1, period);
    const float a = hash_unit(x0, y0, seed), b = hash_unit(x1, y0, seed);
    const float c = hash_unit(x0, y1, seed), d = hash_unit(x1, y1, seed);
    const float top = a + (b - a) * tx, bottom = c + (d - c) * tx;
    return top + (bottom - top) * ty;
}

// Coordinates and period double together, so each octave still repeats over the same stretch when
// the starting period does. At least one octave is needed, or the final division is 0 / 0.
float fbm(float x, float y, int period, int octaves, uint32_t seed) {
    float sum = 0.0f, amplitude = 0.5f, total = 0.0f;
    for (int i = 0; i < octaves; ++i) {
        sum += amplitude * value_noise(x, y, period, seed + uint32_t(i) * 101u);
        total += amplitude;
        x *= 2.0f;
        y *= 2.0f;
        period *= 2;
        amplitude *= 0.5f;
    }
    // Brings the sum back to the range of a single octave: three octaves have weights 0.5 + 0.25 +
    // 0.125 = 0.875.
    return sum / total;
}

// The state must not be zero: shifts and exclusive-ors would keep it there. The order and sizes of
// the shifts fix the sequence, so changing them changes whatever is drawn from it.
uint32_t Random::next() {
    // xorshift32: a fixed, portable sequence.
    state_ ^= state_ << 13;
    state_ ^= state_ >> 17;
    state_ ^= state_ << 5;
    return state_;
}

// Takes one step of the sequence and scales its top 24 bits to 0 up to but not including 1, as
// hash_unit does.
float Random::unit() { return float(next() >> 8) / 16777216.0f; }

} // namespace datagen
