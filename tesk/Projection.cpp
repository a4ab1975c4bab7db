/*
 * Records the six planes and the kind of a viewing volume for a derived class to load in apply().
 * orthographic() and frustum() pass their planes straight to set_box(), while perspective() first
 * works out a symmetric frustum and goes through frustum(), so one perspective call can trace two
 * lines. Nothing here calls apply(), so a new volume takes effect only when the caller applies it.
 */
#include "tesk/Projection.h"

#include <cmath>

#include "tesk/Trace.h"

namespace Tesk {

int Projection::trace_mask = 0;

namespace {
constexpr double Pi = 3.14159265358979323846;
} // namespace

Projection::~Projection() = default;

void Projection::orthographic(float left, float right, float bottom, float top, float near_plane, float far_plane) {
    trace(trace_mask, 1, "Tesk::Projection(%x)::orthographic(%f,%f, %f,%f, %f,%f)\n", trace_id(this), left, right,
          bottom, top, near_plane, far_plane);
    set_box(Orthographic, left, right, bottom, top, near_plane, far_plane);
}

void Projection::frustum(float left, float right, float bottom, float top, float near_plane, float far_plane) {
    trace(trace_mask, 1, "Tesk::Projection(%x)::frustum(%f,%f, %f,%f, %f,%f)\n", trace_id(this), left, right, bottom,
          top, near_plane, far_plane);
    set_box(Frustum, left, right, bottom, top, near_plane, far_plane);
}

void Projection::perspective(float fov, float aspect, float near_plane, float far_plane) {
    trace(trace_mask, 1, "Tesk::Projection(%x)::perspective(%f, %f, %f, %f)\n", trace_id(this), fov, aspect, near_plane,
          far_plane);
    // Dividing by 360 halves the angle and turns degrees into radians: fov 90 with the near plane
    // at 1 gives h = 1, and aspect 2 then gives w = 2.
    float h = static_cast<float>(near_plane * std::tan(fov * Pi / 360.0));
    float w = h * aspect;
    frustum(-w, w, -h, h, near_plane, far_plane);
}

void Projection::set_box(int type, float left, float right, float bottom, float top, float near_plane,
                         float far_plane) {
    m_type = type;
    m_left = left;
    m_right = right;
    m_bottom = bottom;
    m_top = top;
    m_near = near_plane;
    m_far = far_plane;
}

} // namespace Tesk
