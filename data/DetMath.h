#pragma once

// Sine and cosine computed with plain IEEE arithmetic only, so the generated
// models come out bit-identical whatever libm the build machine carries.
namespace datagen {

constexpr double Pi = 3.14159265358979323846;

double det_sin(double radians);
double det_cos(double radians);

} // namespace datagen
