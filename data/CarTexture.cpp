// Paints the car's atlas: body and cabin sides, their strips, the wheel and the trim.

#include <cmath>

#include "data/Canvas.h"
#include "data/Car.h"

namespace datagen {

using namespace car;

namespace {

const Rgb Paint = rgb(206, 28, 36);
const Rgb PaintDark = rgb(128, 12, 20);
const Rgb Stripe = rgb(248, 246, 236);
const Rgb Glass = rgb(40, 62, 96);
const Rgb Chrome = rgb(210, 214, 222);
const Rgb Rubber = rgb(30, 30, 32);

// Glossy paint: lighter towards the top of a panel.
Rgb paint_at(float t) { return mix(mix(Paint, rgb(240, 90, 90), 0.25f), PaintDark, t * t); }

void paint_race_number(Canvas& c, float cx, float cy) {
    c.disc(cx, cy, 22, Stripe);
    c.ring(cx, cy, 22, 2, rgb(20, 20, 20));
    c.text(int(cx) - 13, int(cy) - 17, "7", 5, rgb(20, 20, 20));
}

void paint_body_side(Canvas& c) {
    const int x0 = int(BodySide.x0), y0 = int(BodySide.y0);
    const int w = int(BodySide.x1 - BodySide.x0), h = int(BodySide.y1 - BodySide.y0);
    auto px = [&](double x) { return float(x0 + (x + HalfLength) / (2 * HalfLength) * w); };
    auto py = [&](double y) { return float(y0 + (SideTop - y) / (SideTop - SideBottom) * h); };
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) c.set(x0 + x, y0 + y, paint_at(float(y) / h));
    // Racing stripe and a thin pinstripe below it.
    c.fill_rect(x0, int(py(0.07)), x0 + w, int(py(0.0)), Stripe);
    c.fill_rect(x0, int(py(-0.03)), x0 + w, int(py(-0.045)), Stripe);
    // Door seams and handle.
    const float dl = px(-0.25), dr = px(0.75), dt = py(0.24), db = py(-0.2);
    c.line(dl, dt, dl, db, 1.5f, PaintDark);
    c.line(dr, dt, dr, db, 1.5f, PaintDark);
    c.line(dl, db, dr, db, 1.5f, PaintDark);
    c.rounded_rect(px(0.5), py(0.13), px(0.64), py(0.1), 2, Chrome);
    // Wheel arches with a chrome lip.
    for (double wx : {-0.9, 0.9}) {
        const float cx = px(wx), cy = py(-0.4), r = 0.35f * w / 3.0f;
        c.disc(cx, cy, r + 4, Chrome);
        c.disc(cx, cy, r, rgb(18, 18, 20));
    }
    // Side lights: amber at the front (-x), red at the back.
    c.rounded_rect(px(-1.5), py(0.1), px(-1.4), py(0.02), 2, rgb(255, 170, 30));
    c.rounded_rect(px(1.4), py(0.12), px(1.5), py(0.02), 2, rgb(190, 10, 20));

    // The other side: the same picture mirrored, as its x runs the other way.
    const int back = int(BodySideBack.y0) - y0;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) c.set(x0 + w - 1 - x, y0 + back + y, c.get(x0 + x, y0 + y));
    // The race number on the door of each, the digit unmirrored on both.
    paint_race_number(c, px(0.25), py(0.0));
    paint_race_number(c, 2 * x0 + w - px(0.25), back + py(0.0));
}

void paint_body_strip(Canvas& c) {
    const std::vector<double> marks = outline_marks(body_outline());
    const int x0 = int(BodyStrip.x0), y0 = int(BodyStrip.y0);
    const int w = int(BodyStrip.x1 - BodyStrip.x0), h = int(BodyStrip.y1 - BodyStrip.y0);
    auto edge_x = [&](int edge, double f) {
        return float(x0 + (marks[size_t(edge)] + (marks[size_t(edge) + 1] - marks[size_t(edge)]) * f) * w);
    };
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) c.set(x0 + x, y0 + y, paint_at(0.3f));
    // Underside: dark chassis.
    c.fill_rect(int(edge_x(1, 0)), y0, int(edge_x(1, 1)) + 1, y0 + h, rgb(46, 46, 50));
    // Bonnet and deck: twin racing stripes down the middle.
    for (int edge : {5, 6}) {
        for (float lane : {0.38f, 0.62f}) {
            const float half = h * 0.07f;
            c.fill_rect(int(edge_x(edge, 0)), int(y0 + lane * h - half), int(edge_x(edge, 1)) + 1,
                        int(y0 + lane * h + half), Stripe);
        }
    }
    // Rear face: tail lights and a number plate.
    {
        const float l = edge_x(3, 0.15f), r = edge_x(3, 0.85f);
        c.rounded_rect(l, y0 + h * 0.06f, r, y0 + h * 0.22f, 3, rgb(200, 14, 24));
        c.rounded_rect(l, y0 + h * 0.78f, r, y0 + h * 0.94f, 3, rgb(200, 14, 24));
        c.rounded_rect(edge_x(3, 0.25f), y0 + h * 0.38f, edge_x(3, 0.75f), y0 + h * 0.62f, 2, rgb(240, 210, 60));
    }
    // Front face: chrome grille between two headlights.
    {
        const float l = edge_x(7, 0.12f), r = edge_x(7, 0.88f);
        c.rounded_rect(l, y0 + h * 0.3f, r, y0 + h * 0.7f, 3, rgb(30, 30, 34));
        for (int k = 0; k < 6; ++k) {
            const float y = y0 + h * (0.33f + k * 0.065f);
            c.line(l + 2, y, r - 2, y, 1.5f, Chrome);
        }
        for (float lane : {0.14f, 0.86f}) {
            const float cx = (l + r) * 0.5f, cy = y0 + h * lane;
            c.disc(cx, cy, 8, Chrome);
            c.disc(cx, cy, 6, rgb(255, 246, 200));
            c.disc(cx - 2, cy - 2, 2, rgb(255, 255, 255));
        }
    }
    // Thin dark lines where the panels meet.
    for (size_t i = 1; i + 1 < marks.size(); ++i)
        c.line(float(x0 + marks[i] * w), float(y0), float(x0 + marks[i] * w), float(y0 + h), 1.0f, PaintDark, 0.6f);
}

void paint_cabin_side(Canvas& c) {
    const int x0 = int(CabinSide.x0), y0 = int(CabinSide.y0);
    const int w = int(CabinSide.x1 - CabinSide.x0), h = int(CabinSide.y1 - CabinSide.y0);
    auto px = [&](double x) { return float(x0 + (x - CabinLeft) / (CabinRight - CabinLeft) * w); };
    auto py = [&](double y) { return float(y0 + (CabinTop - y) / (CabinTop - CabinBottom) * h); };
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) c.set(x0 + x, y0 + y, paint_at(0.15f + 0.4f * y / h));
    // Two side windows inside the cabin's outline, split by a pillar.
    const std::vector<float> fx = {px(-0.3), px(0.28), px(0.28), px(-0.02)};
    const std::vector<float> fy = {py(0.33), py(0.33), py(0.55), py(0.55)};
    const std::vector<float> rx = {px(0.36), px(0.86), px(0.79), px(0.36)};
    const std::vector<float> ry = {py(0.33), py(0.33), py(0.55), py(0.55)};
    for (const auto* shape : {&fx, &rx}) {
        const auto& xs = *shape;
        const auto& ys = shape == &fx ? fy : ry;
        c.fill_sdf(
            x0, y0, x0 + w, y0 + h, [&](float x, float y) { return convex_polygon_distance(x, y, xs, ys) - 2; },
            Chrome);
        c.fill_sdf(
            x0, y0, x0 + w, y0 + h, [&](float x, float y) { return convex_polygon_distance(x, y, xs, ys); }, Glass);
    }
    // A streak of reflected light across the glass.
    c.line(px(-0.1), py(0.36), px(0.12), py(0.53), 5, rgb(150, 180, 220), 0.5f);
    c.line(px(0.48), py(0.36), px(0.66), py(0.53), 5, rgb(150, 180, 220), 0.5f);
}

void paint_cabin_strip(Canvas& c) {
    const std::vector<double> marks = outline_marks(cabin_outline());
    const int x0 = int(CabinStrip.x0), y0 = int(CabinStrip.y0);
    const int w = int(CabinStrip.x1 - CabinStrip.x0), h = int(CabinStrip.y1 - CabinStrip.y0);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) c.set(x0 + x, y0 + y, paint_at(0.2f));
    // Rear window (edge 1) and windscreen (edge 3), framed in chrome.
    for (int edge : {1, 3}) {
        const float l = float(x0 + marks[size_t(edge)] * w), r = float(x0 + marks[size_t(edge) + 1] * w);
        const float inset = (r - l) * 0.14f;
        c.rounded_rect(l + inset - 2, y0 + h * 0.1f - 2, r - inset + 2, y0 + h * 0.9f + 2, 4, Chrome);
        c.rounded_rect(l + inset, y0 + h * 0.1f, r - inset, y0 + h * 0.9f, 3, Glass);
        c.line(l + inset + 6, y0 + h * 0.8f, r - inset - 6, y0 + h * 0.25f, 4, rgb(150, 180, 220), 0.5f);
    }
    // A white roof with a sign light on top, like a toy taxi's.
    {
        const float l = float(x0 + marks[2] * w), r = float(x0 + marks[3] * w);
        c.fill_rect(int(l) + 2, y0, int(r) - 1, y0 + h, Stripe);
        c.rounded_rect(l + (r - l) * 0.3f, y0 + h * 0.3f, r - (r - l) * 0.3f, y0 + h * 0.7f, 4, rgb(255, 200, 40));
    }
}

void paint_wheel(Canvas& c) {
    const std::vector<ProfilePoint> profile = wheel_profile();
    const int n = int(profile.size());
    const int x0 = int(Wheel.x0), y0 = int(Wheel.y0);
    const int w = int(Wheel.x1 - Wheel.x0), h = int(Wheel.y1 - Wheel.y0);
    for (int y = 0; y < h; ++y) {
        // Which part of the profile this row shows, folded so both hub faces match.
        float along = (y + 0.5f) / h * (n - 1);
        if (along > (n - 1) * 0.5f) along = (n - 1) - along;
        for (int x = 0; x < w; ++x) {
            const float around = (x + 0.5f) / w; // one turn
            Rgb col;
            if (along < 1.0f) {
                col = mix(rgb(255, 226, 70), rgb(230, 180, 30), along); // yellow hub cap
            } else if (along < 2.0f) {
                col = mix(rgb(230, 180, 30), rgb(180, 130, 20), along - 1.0f);
            } else if (along < 4.0f) {
                // White rim with five dark slots between the spokes.
                const float spoke = std::fabs(std::fmod(around * 5.0f, 1.0f) - 0.5f);
                col = spoke < 0.22f && along > 2.4f && along < 3.6f ? rgb(50, 50, 56) : rgb(236, 236, 240);
            } else if (along < 6.0f) {
                col = scale(Rubber, 1.0f + 0.4f * (1.0f - std::fabs(along - 5.0f)));
                // Raised letters round the sidewall: short grey dashes.
                const int slot = int(around * 48);
                if (along > 4.6f && along < 5.4f && slot % 4 != 3 && slot % 2 == 0) col = rgb(110, 110, 116);
            } else {
                // Tread: chunky blocks with grooves.
                const float block = std::fmod(around * 40.0f, 1.0f);
                col = block < 0.25f ? rgb(16, 16, 18) : Rubber;
            }
            const float grit = 0.95f + 0.05f * hash_unit(x, y, 91u);
            c.set(x0 + x, y0 + y, scale(col, grit));
        }
    }
}

void paint_trim(Canvas& c) {
    // Chrome: bright bands with a dark reflected horizon.
    const int h = int(ChromeTrim.y1 - ChromeTrim.y0);
    for (int y = 0; y < h; ++y) {
        const float t = (y + 0.5f) / h;
        Rgb col = t < 0.45f ? mix(rgb(250, 252, 255), rgb(170, 176, 190), t / 0.45f)
                            : mix(rgb(70, 74, 84), rgb(200, 204, 214), (t - 0.45f) / 0.55f);
        for (int x = int(ChromeTrim.x0); x < int(ChromeTrim.x1); ++x) c.set(x, int(ChromeTrim.y0) + y, col);
    }
    // The wing: body colour with a white stripe down the middle.
    for (int y = int(Wing.y0); y < int(Wing.y1); ++y)
        for (int x = int(Wing.x0); x < int(Wing.x1); ++x) {
            const float t = float(y - Wing.y0) / float(Wing.y1 - Wing.y0);
            c.set(x, y, std::fabs(t - 0.5f) < 0.12f ? Stripe : paint_at(0.2f + 0.3f * t));
        }
}

} // namespace

RgbaImage paint_car() {
    Canvas c(AtlasSize, AtlasSize, rgb(40, 40, 44));
    paint_body_side(c);
    paint_body_strip(c);
    paint_cabin_side(c);
    paint_cabin_strip(c);
    paint_wheel(c);
    paint_trim(c);
    return c.to_image();
}

} // namespace datagen
