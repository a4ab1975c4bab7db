// Sine from its series after range reduction, and cosine from it: the same bits on every machine.

#include "data/DetMath.h"

namespace datagen {

namespace {

constexpr double kTwoPi = 2.0 * kPi;
constexpr double kHalfPi = 0.5 * kPi;

// Taylor series of sin on [-pi/2, pi/2]; the x^19 term is below 1e-13 there.
double sin_reduced(double x) {
    const double x2 = x * x;
    double term = x;
    double sum = x;
    for (int n = 1; n <= 9; ++n) {
        term *= -x2 / double((2 * n) * (2 * n + 1));
        sum += term;
    }
    return sum;
}

} // namespace

double det_sin(double radians) {
    // Whole turns off first (round to nearest), then fold into [-pi/2, pi/2].
    double turns = radians / kTwoPi;
    long long whole = (long long)(turns < 0 ? turns - 0.5 : turns + 0.5);
    double x = radians - double(whole) * kTwoPi;
    if (x > kHalfPi)
        x = kPi - x;
    else if (x < -kHalfPi)
        x = -kPi - x;
    return sin_reduced(x);
}

double det_cos(double radians) { return det_sin(radians + kHalfPi); }

} // namespace datagen
