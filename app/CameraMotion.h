#pragma once

// The play camera's three modes: the keys that choose them and the motion
// step that eases the eye towards the mode's goal after every world step.

#include "sim/Camera.h"

// F2, F3 or F4: the mode, or its next sub-mode when it is already in use.
// Returns the status text the HUD shows for it.
const char* select_camera(Camera& camera, CameraMode mode);

// The next view of all of them in turn: near and its modes, far and its
// modes, then the chase view and round again. Returns the status text.
const char* next_camera(Camera& camera);

// One motion step towards the goal, then the target jumps to the car.
void update_camera(Camera& camera, const float car_position[3]);

// How far the view's eye keeps from the room's walls, floor and ceiling:
// well beyond the corners of the near plane, so that it never cuts a wall.
constexpr float RoomViewMargin = 1.0f; // world units

// The eye the view is made from: the camera's eye, for a camera in the room
// pulled back inside it by the margin where it would be beyond a wall, the floor or the
// ceiling. The camera's own eye keeps easing as before; the view still looks
// at the camera's target.
void view_eye(const Camera& camera, float eye[3]);
