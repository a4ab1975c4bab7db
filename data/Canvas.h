#pragma once

// A float RGB canvas with signed-distance painters and seeded noise for the generated textures.

#include <cstdint>
#include <functional>
#include <vector>

#include "data/RgbaImage.h"

namespace datagen {

// Signed distance (approximately, exact on the edges' normals) from a point to
// a convex polygon given by its corners in either winding; negative inside.
float convex_polygon_distance(float x, float y, const std::vector<float>& xs, const std::vector<float>& ys);

// A colour with float channels in [0, 1]; painters mix in float and round
// once when the canvas becomes an image.
struct Rgb {
    float r = 0, g = 0, b = 0;
};

Rgb rgb(int r, int g, int b); // from 0..255 channels
Rgb mix(Rgb a, Rgb b, float t);
Rgb scale(Rgb c, float k);

// Signed distance in pixels from a point to a shape: negative inside.
using Sdf = std::function<float(float x, float y)>;

// A float RGB painting surface. Coordinates are pixels, x right, y down, the
// centre of pixel (i, j) at (i + 0.5, j + 0.5).
class Canvas {
public:
    Canvas(int width, int height, Rgb fill = Rgb{});

    int width() const { return width_; }
    int height() const { return height_; }

    Rgb get(int x, int y) const { return pixels_[size_t(y) * width_ + x]; }
    void set(int x, int y, Rgb c) { pixels_[size_t(y) * width_ + x] = c; }
    // Mixes c over the pixel with the given opacity; out-of-range pixels are ignored.
    void blend(int x, int y, Rgb c, float alpha);

    void fill_rect(int x0, int y0, int x1, int y1, Rgb c); // [x0, x1) x [y0, y1)
    // Paints every pixel of the box [x0, x1) x [y0, y1) with the shape's
    // antialiased coverage times alpha.
    void fill_sdf(int x0, int y0, int x1, int y1, const Sdf& shape, Rgb c, float alpha = 1.0f);
    void disc(float cx, float cy, float radius, Rgb c, float alpha = 1.0f);
    void ring(float cx, float cy, float radius, float thickness, Rgb c, float alpha = 1.0f);
    void line(float x0, float y0, float x1, float y1, float thickness, Rgb c, float alpha = 1.0f);
    void rounded_rect(float x0, float y0, float x1, float y1, float radius, Rgb c, float alpha = 1.0f);
    // Multiplies every pixel of the box by k (shading, vignettes).
    void shade_rect(int x0, int y0, int x1, int y1, float k);
    // Copies another canvas with its top-left corner at (x, y).
    void paste(const Canvas& other, int x, int y);

    // Text in the built-in 5 x 7 capitals font, each font pixel `cell` pixels wide.
    void text(int x, int y, const char* str, int cell, Rgb c);
    static int text_width(const char* str, int cell);

    RgbaImage to_image() const; // opaque
    RgbaImage to_image_with_alpha(const std::vector<float>& alpha) const;

private:
    int width_;
    int height_;
    std::vector<Rgb> pixels_;
};

// Deterministic noise. hash2 gives a well-mixed 32-bit value per lattice point;
// value_noise is smooth noise in [0, 1] on a lattice of period `period` cells
// (so textures tile); fbm sums octaves of it.
uint32_t hash2(int x, int y, uint32_t seed);
float hash_unit(int x, int y, uint32_t seed); // [0, 1)
float value_noise(float x, float y, int period, uint32_t seed);
float fbm(float x, float y, int period, int octaves, uint32_t seed);

// A tiny deterministic generator for scattering things.
class Random {
public:
    explicit Random(uint32_t seed) : state_(seed * 2654435761u + 1u) {}
    uint32_t next();
    float unit(); // [0, 1)
    float range(float lo, float hi) { return lo + (hi - lo) * unit(); }

private:
    uint32_t state_;
};

} // namespace datagen
