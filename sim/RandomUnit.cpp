// The unseeded random fraction behind the placements and remarks.

#include "sim/RandomUnit.h"

#include <cstdlib>

namespace {
#ifdef _WIN32
constexpr float RandScale = 3.051851e-5f; // about 1 / 32767: Windows' rand() tops out at 32767
#else
constexpr float RandScale = 4.656613e-10f; // 1 / 2^31
#endif
} // namespace

float random_unit() { return static_cast<float>(std::rand()) * RandScale; }
