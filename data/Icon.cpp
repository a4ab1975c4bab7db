// The desktop icon: a present in a three-quarter view, point-sampled shapes
// averaged over a grid of samples per pixel.
#include "data/Icon.h"

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <vector>

#include "data/Canvas.h"
#include "data/DetMath.h"
#include "data/GeneratorError.h"
#include "data/PngWriter.h"
#include "data/ZipWriter.h"

namespace datagen {

namespace {

// The drawing is laid out on a 256-unit square whatever the pixel size.
constexpr float Design = 256.0f;
constexpr int SamplesAcross = 4;    // per pixel and axis
constexpr float Outline = 6.0f;     // design units around every shape
constexpr float RibbonHalf = 0.09f; // of a face's width

struct Point {
    float x, y;
};

// The box: its top face's corners (back, right, front, left) and the three
// lower corners (right, front, left).
constexpr Point TopBack{128, 38}, TopRight{226, 84}, TopFront{128, 130}, TopLeft{30, 84};
constexpr Point BottomRight{226, 180}, BottomFront{128, 226}, BottomLeft{30, 180};

// A parallelogram face: origin + a * along + b * across for a, b in [0, 1],
// with the ribbon where a (and on the top also b) is near the middle.
struct Face {
    Point origin, along, across;
    float light;     // brightness of the paper and ribbon on this face
    bool cross_band; // the ribbon runs both ways (the top)
};

Point minus(Point p, Point q) { return Point{p.x - q.x, p.y - q.y}; }

const Face Faces[] = {
    {TopFront, minus(TopRight, TopFront), minus(TopLeft, TopFront), 1.12f, true},
    {BottomFront, minus(BottomLeft, BottomFront), minus(TopFront, BottomFront), 0.9f, false},
    {BottomFront, minus(BottomRight, BottomFront), minus(TopFront, BottomFront), 0.66f, false},
};

// A bow loop: an ellipse turned by `angle` radians, with a shadowed opening.
struct Loop {
    Point centre;
    float radius_along, radius_across, angle;
    Point hole; // centre of the opening, relative to the loop's centre in its own frame
};

const Loop Loops[] = {
    {{94, 58}, 40, 22, 0.44f, {-8, 0}},
    {{162, 58}, 40, 22, -0.44f, {8, 0}},
};
constexpr Point Knot{128, 80};
constexpr float KnotRadius = 16;
constexpr float HoleAlong = 20, HoleAcross = 9;

const Rgb Paper = rgb(176, 18, 32);
const Rgb Ribbon = rgb(240, 196, 76);
const Rgb RibbonShadow = rgb(150, 96, 24);
const Rgb OutlineColour = rgb(64, 10, 18);

// Approximate signed distance to an axis-aligned ellipse in its own frame
// (exact on the axes, good enough for a fixed outline width).
float ellipse_distance(float x, float y, float rx, float ry) {
    const float qx = x / rx, qy = y / ry;
    return (std::sqrt(qx * qx + qy * qy) - 1.0f) * (rx < ry ? rx : ry);
}

struct Local {
    float along, across;
};

Local loop_frame(const Loop& loop, float x, float y) {
    const float c = float(det_cos(loop.angle)), s = float(det_sin(loop.angle));
    const float dx = x - loop.centre.x, dy = y - loop.centre.y;
    return Local{dx * c + dy * s, -dx * s + dy * c};
}

// Distance to the bow (both loops and the knot); negative inside.
float bow_distance(float x, float y) {
    float best = std::sqrt((x - Knot.x) * (x - Knot.x) + (y - Knot.y) * (y - Knot.y)) - KnotRadius;
    for (const Loop& loop : Loops) {
        const Local p = loop_frame(loop, x, y);
        const float d = ellipse_distance(p.along, p.across, loop.radius_along, loop.radius_across);
        if (d < best) best = d;
    }
    return best;
}

Rgb bow_colour(float x, float y) {
    if (std::sqrt((x - Knot.x) * (x - Knot.x) + (y - Knot.y) * (y - Knot.y)) <= KnotRadius) return scale(Ribbon, 1.08f);
    for (const Loop& loop : Loops) {
        const Local p = loop_frame(loop, x, y);
        if (ellipse_distance(p.along - loop.hole.x, p.across - loop.hole.y, HoleAlong, HoleAcross) <= 0)
            return RibbonShadow;
    }
    return Ribbon;
}

// Solves origin + a * along + b * across = (x, y); false outside the face.
bool face_coordinates(const Face& face, float x, float y, float& a, float& b) {
    const float det = face.along.x * face.across.y - face.along.y * face.across.x;
    const float px = x - face.origin.x, py = y - face.origin.y;
    a = (px * face.across.y - py * face.across.x) / det;
    b = (face.along.x * py - face.along.y * px) / det;
    return a >= 0 && a <= 1 && b >= 0 && b <= 1;
}

float box_distance(float x, float y) {
    static const std::vector<float> xs = {TopBack.x, TopRight.x, BottomRight.x, BottomFront.x, BottomLeft.x, TopLeft.x};
    static const std::vector<float> ys = {TopBack.y, TopRight.y, BottomRight.y, BottomFront.y, BottomLeft.y, TopLeft.y};
    return convex_polygon_distance(x, y, xs, ys);
}

// The colour at one design point, or false where the ground shows through.
bool icon_point(float x, float y, Rgb& colour) {
    const float bow = bow_distance(x, y);
    if (bow <= 0) {
        colour = bow_colour(x, y);
        return true;
    }
    if (bow < Outline) {
        colour = OutlineColour;
        return true;
    }
    for (const Face& face : Faces) {
        float a, b;
        if (!face_coordinates(face, x, y, a, b)) continue;
        const bool ribbon = std::fabs(a - 0.5f) < RibbonHalf || (face.cross_band && std::fabs(b - 0.5f) < RibbonHalf);
        colour = scale(ribbon ? Ribbon : Paper, face.light);
        return true;
    }
    if (box_distance(x, y) < Outline) {
        colour = OutlineColour;
        return true;
    }
    return false;
}

uint8_t to_byte(float v) {
    if (v <= 0) return 0;
    if (v >= 1) return 255;
    return uint8_t(std::lround(v * 255.0f));
}

} // namespace

RgbaImage paint_icon(int size) {
    RgbaImage image;
    image.width = size;
    image.height = size;
    image.pixels.resize(size_t(size) * size_t(size) * 4);
    const float unit = Design / float(size);
    const float samples = float(SamplesAcross * SamplesAcross);
    uint8_t* out = image.pixels.data();
    for (int py = 0; py < size; ++py) {
        for (int px = 0; px < size; ++px, out += 4) {
            // Colours are summed over the covered samples only, so the edges
            // keep their colour and fade by alpha alone.
            Rgb sum;
            int covered = 0;
            for (int j = 0; j < SamplesAcross; ++j) {
                for (int i = 0; i < SamplesAcross; ++i) {
                    const float x = (float(px) + (float(i) + 0.5f) / SamplesAcross) * unit;
                    const float y = (float(py) + (float(j) + 0.5f) / SamplesAcross) * unit;
                    Rgb c;
                    if (!icon_point(x, y, c)) continue;
                    sum = Rgb{sum.r + c.r, sum.g + c.g, sum.b + c.b};
                    covered++;
                }
            }
            if (covered == 0) continue; // stays transparent black
            out[0] = to_byte(sum.r / float(covered));
            out[1] = to_byte(sum.g / float(covered));
            out[2] = to_byte(sum.b / float(covered));
            out[3] = to_byte(float(covered) / samples);
        }
    }
    return image;
}

namespace {

void put16(std::vector<uint8_t>& out, unsigned v) {
    out.push_back(uint8_t(v & 0xff));
    out.push_back(uint8_t((v >> 8) & 0xff));
}

void put32(std::vector<uint8_t>& out, uint32_t v) {
    put16(out, v & 0xffff);
    put16(out, v >> 16);
}

constexpr uint32_t IcoDirectoryBytes = 6;
constexpr uint32_t IcoEntryBytes = 16;
constexpr uint32_t BitmapHeaderBytes = 40;

// Each row of the 1-bit AND mask is padded to whole 32-bit words.
uint32_t mask_row_bytes(int width) { return uint32_t((width + 31) / 32 * 4); }

uint32_t bitmap_bytes(const RgbaImage& picture) {
    return BitmapHeaderBytes + uint32_t(picture.width) * uint32_t(picture.height) * 4 +
           mask_row_bytes(picture.width) * uint32_t(picture.height);
}

} // namespace

std::vector<uint8_t> encode_ico(const std::vector<RgbaImage>& pictures) {
    std::vector<uint8_t> out;
    put16(out, 0); // reserved
    put16(out, 1); // an icon, not a cursor
    put16(out, unsigned(pictures.size()));
    uint32_t offset = IcoDirectoryBytes + IcoEntryBytes * uint32_t(pictures.size());
    for (const RgbaImage& picture : pictures) {
        if (picture.width <= 0 || picture.width > 256 || picture.height <= 0 || picture.height > 256)
            throw GeneratorError("an icon picture must be 1 to 256 pixels a side");
        out.push_back(uint8_t(picture.width & 0xff)); // 256 is written as 0
        out.push_back(uint8_t(picture.height & 0xff));
        out.push_back(0); // no palette
        out.push_back(0);
        put16(out, 1);  // planes
        put16(out, 32); // bits per pixel
        put32(out, bitmap_bytes(picture));
        put32(out, offset);
        offset += bitmap_bytes(picture);
    }
    for (const RgbaImage& picture : pictures) {
        put32(out, BitmapHeaderBytes);
        put32(out, uint32_t(picture.width));
        put32(out, uint32_t(picture.height) * 2); // the colours and the mask, one above the other
        put16(out, 1);
        put16(out, 32);
        for (int i = 0; i < 6; ++i) put32(out, 0); // uncompressed; the rest unused
        for (int y = picture.height - 1; y >= 0; --y) {
            const uint8_t* row = picture.pixels.data() + size_t(y) * size_t(picture.width) * 4;
            for (int x = 0; x < picture.width; ++x) {
                const uint8_t* p = row + size_t(x) * 4;
                out.push_back(p[2]);
                out.push_back(p[1]);
                out.push_back(p[0]);
                out.push_back(p[3]);
            }
        }
        // The alpha decides; the mask shows every pixel.
        out.insert(out.end(), size_t(mask_row_bytes(picture.width)) * size_t(picture.height), 0);
    }
    return out;
}

void write_icons_beside(const std::string& archive) {
    const std::filesystem::path theme = std::filesystem::path(archive).parent_path() / "icons" / "hicolor";
    for (int size : IconSizes) {
        const std::string edge = std::to_string(size);
        const std::filesystem::path folder = theme / (edge + "x" + edge) / "apps";
        std::error_code failure;
        std::filesystem::create_directories(folder, failure);
        if (failure) throw GeneratorError("cannot create " + folder.string() + ": " + failure.message());
        write_file((folder / (std::string(IconName) + ".png")).string(),
                   encode_png(paint_icon(size), PngChannels::Rgba));
    }
    std::vector<RgbaImage> pictures;
    for (int size : WindowIconSizes) pictures.push_back(paint_icon(size));
    const std::filesystem::path icons = std::filesystem::path(archive).parent_path() / "icons";
    write_file((icons / (std::string(IconName) + ".ico")).string(), encode_ico(pictures));
}

} // namespace datagen
