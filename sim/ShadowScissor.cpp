// The receivers' box and the window rectangle of the part of a shadow volume inside it.

#include "sim/ShadowScissor.h"

#include <algorithm>
#include <cmath>

#include "sim/OdeBridge.h"

namespace {

// Points this close to the camera's plane (clip w) or behind it make the
// rectangle unknowable: their projection runs off to infinity.
constexpr float MinClipW = 1e-3f;
// Pixels added around the rectangle, for the rounding of the rasteriser's
// edges against the exact one.
constexpr int SafetyPixels = 2;

bool s_active = false;
float s_low[3] = {0, 0, 0};
float s_high[3] = {0, 0, 0};

float dot3(const float a[3], const float b[3]) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }

} // namespace

void set_shadow_receivers(const float lo[3], const float hi[3]) {
    for (int i = 0; i < 3; i++) {
        s_low[i] = lo[i];
        s_high[i] = hi[i];
    }
    s_active = true;
}

void clear_shadow_receivers() { s_active = false; }
const float* shadow_receivers_low() { return s_active ? s_low : nullptr; }
const float* shadow_receivers_high() { return s_active ? s_high : nullptr; }

void receiver_planes(const float lo[3], const float hi[3], const float position[3], const float* quaternion,
                     float planes[6][4]) {
    for (int axis = 0; axis < 3; axis++) {
        for (int side = 0; side < 2; side++) {
            // World plane: +x >= lo (normal +1) or -x >= -hi (normal -1).
            float normal[3] = {0, 0, 0};
            normal[axis] = side == 0 ? 1.0f : -1.0f;
            const float d = side == 0 ? -lo[axis] : hi[axis];
            float* plane = planes[2 * axis + side];
            if (quaternion) {
                unrotate(quaternion, normal, plane);
            } else {
                for (int i = 0; i < 3; i++) plane[i] = normal[i];
            }
            plane[3] = d + dot3(normal, position);
        }
    }
}

namespace {

// The window box of the points, or false when one lies on or behind the
// camera's plane.
bool window_box(const float mvp[16], const int viewport[4], const float (*points)[3], int count, float box[4]) {
    box[0] = box[1] = INFINITY;
    box[2] = box[3] = -INFINITY;
    for (int k = 0; k < count; k++) {
        const float* p = points[k];
        float clip[4];
        for (int r = 0; r < 4; r++) clip[r] = mvp[r] * p[0] + mvp[4 + r] * p[1] + mvp[8 + r] * p[2] + mvp[12 + r];
        if (!(clip[3] > MinClipW) || !(clip[2] > -clip[3])) return false;
        const float x = viewport[0] + (clip[0] / clip[3] + 1) * 0.5f * static_cast<float>(viewport[2]);
        const float y = viewport[1] + (clip[1] / clip[3] + 1) * 0.5f * static_cast<float>(viewport[3]);
        box[0] = std::min(box[0], x);
        box[1] = std::min(box[1], y);
        box[2] = std::max(box[2], x);
        box[3] = std::max(box[3], y);
    }
    return true;
}

int clamp_to(float v, int lo, int hi) {
    if (!(v > static_cast<float>(lo))) return lo;
    if (!(v < static_cast<float>(hi))) return hi;
    return static_cast<int>(v);
}

} // namespace

bool shadow_rectangle(const float mvp[16], const int viewport[4], const float planes[6][4], const float lo[3],
                      const float hi[3], const float light[3], int rect[4]) {
    float points[16][3];
    for (int c = 0; c < 8; c++) {
        points[c][0] = (c & 1) ? hi[0] : lo[0];
        points[c][1] = (c & 2) ? hi[1] : lo[1];
        points[c][2] = (c & 4) ? hi[2] : lo[2];
    }
    // Each plane that every ray from the caster's box crosses, going away
    // from the light, bounds the volume's part inside the receivers' box by
    // itself: that part lies between the caster's box and its shadow on the
    // plane, in the hull of the corners and their shadows. The rectangle is
    // the overlap of what each such plane gives.
    float overlap[4] = {-INFINITY, -INFINITY, INFINITY, INFINITY};
    bool bounded = false;
    for (int p = 0; p < 6; p++) {
        bool crosses = true;
        for (int c = 0; c < 8 && crosses; c++) {
            const float* corner = points[c];
            const float direction[3] = {corner[0] - light[0], corner[1] - light[1], corner[2] - light[2]};
            const float towards = dot3(planes[p], direction);
            if (!(towards < 0)) {
                crosses = false;
                break;
            }
            const float t = std::max(0.0f, dot3(planes[p], corner) + planes[p][3]) / -towards;
            for (int i = 0; i < 3; i++) points[8 + c][i] = corner[i] + t * direction[i];
        }
        float box[4];
        if (!crosses || !window_box(mvp, viewport, points, 16, box)) continue;
        overlap[0] = std::max(overlap[0], box[0]);
        overlap[1] = std::max(overlap[1], box[1]);
        overlap[2] = std::min(overlap[2], box[2]);
        overlap[3] = std::min(overlap[3], box[3]);
        bounded = true;
    }
    if (!bounded) return false;
    const int right_edge = viewport[0] + viewport[2], top_edge = viewport[1] + viewport[3];
    const int left = clamp_to(std::floor(overlap[0]) - SafetyPixels, viewport[0], right_edge);
    const int bottom = clamp_to(std::floor(overlap[1]) - SafetyPixels, viewport[1], top_edge);
    const int right = clamp_to(std::ceil(overlap[2]) + SafetyPixels, viewport[0], right_edge);
    const int top = clamp_to(std::ceil(overlap[3]) + SafetyPixels, viewport[1], top_edge);
    rect[0] = left;
    rect[1] = bottom;
    rect[2] = std::max(0, right - left);
    rect[3] = std::max(0, top - bottom);
    return true;
}
