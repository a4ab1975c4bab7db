#pragma once

// Screen rectangles that hold every pixel a caster's shadow volume can change
// the outcome of, when everything that receives shadows lies in one box.

// Where the receivers are, for the casters drawn from now on: a world box, or
// none (each volume then counts over the whole view). The box must hold every
// surface in view and the camera with its near plane.
void set_shadow_receivers(const float lo[3], const float hi[3]);
void clear_shadow_receivers();
// The box, or null when there is none.
const float* shadow_receivers_low();
const float* shadow_receivers_high();

// The receivers' box as six planes a, b, c, d with a x + b y + c z + d >= 0
// inside, taken into a caster's frame: world = R(q) x + p, q in ODE order
// (w, x, y, z) or null for no rotation.
void receiver_planes(const float lo[3], const float hi[3], const float position[3], const float* quaternion,
                     float planes[6][4]);

// The window rectangle (x, y, width, height) that holds the part of the
// shadow volume of the caster's bounding box [lo, hi] inside the planes, for a
// point light, all in the caster's frame; mvp takes that frame to clip space
// (column-major). Pixels outside it get no count from the volume in the
// depth-fail test, as long as the receivers and the camera are inside the
// planes. False when no rectangle can be given: for every plane that all the
// rays cross, the part before it reaches the camera's plane.
bool shadow_rectangle(const float mvp[16], const int viewport[4], const float planes[6][4], const float lo[3],
                      const float hi[3], const float light[3], int rect[4]);
