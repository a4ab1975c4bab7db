#pragma once

// How far a key, or a pad at some travel, moves the car's throttle and
// steering demands in one frame, and what counts as a hard landing.

// The car's own bounds on its demands, and the steering it takes for
// straight ahead (sim/Car.cpp).
constexpr float CarThrottleBound = 0.4f;
constexpr float CarSteeringBound = 0.25f;
constexpr float CarSteeringDeadZone = 0.1f;

// The change to pass to the car for a demand now at current (counted in the
// direction driven), driven at travel (0..1] with the key's step. At full
// travel that is the key's step itself, so a pad at full travel is the key.
// Less travel lowers the demand's ceiling in proportion from the key's bound
// down to floor, the demand the car still acts on; a demand above the
// ceiling comes down to it.
float demand_step(float current, float travel, float step, float bound, float floor);

// The car's speed along gravity before and after one frame (units per
// second, positive falling): a hard landing is a fast fall stopped within
// the frame, more than gravity or a slope can do.
bool hard_landing(float fall_before, float fall_after);
