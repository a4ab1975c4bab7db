#pragma once

// The play view's camera record: owned by the world, moved after every step
// by the application's camera motion, turned into the view by the drawing passes.

// <windows.h> (which the Windows GL/gl.h includes) defines near as an empty
// word, a relic of 16-bit pointers, which would swallow the field's name.
#ifdef near
#undef near
#endif

namespace Tesk {
class Device3D;
class Transform;
} // namespace Tesk

enum CameraMode : int {
    CameraNear = 0,
    CameraFar = 1,
    CameraChase = 2,
};

struct Camera {
    CameraMode mode = CameraNear;
    int sub_mode = 0;          // index into the mode's goal table; wrapped by the motion step
    float half_fov = 30.0f;    // degrees, half the vertical field of view
    float aspect = 1.3333334f; // width over height
    float near = 0.1f;         // near plane distance
    float eye[3] = {0, 0, 12};
    float target[3] = {0, 0, 0};
    float up[3] = {0, 1, 0};
    bool in_room = false; // the view's eye is kept inside the room (the play view; the viewer looks from outside)
    Tesk::Device3D* device = nullptr;
    Tesk::Transform* transform = nullptr; // the view transform, owned by the world
};
