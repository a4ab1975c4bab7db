// Sine from its series after range reduction, and cosine from it: the same bits on every machine.

#include "data/DetMath.h"

namespace datagen {

namespace {

constexpr double TwoPi = 2.0 * Pi;
constexpr double HalfPi = 0.5 * Pi;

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
    double turns = radians / TwoPi;
    long long whole = (long long)(turns < 0 ? turns - 0.5 : turns + 0.5);
    double x = radians - double(whole) * TwoPi;
    if (x > HalfPi)
        x = Pi - x;
    else if (x < -HalfPi)
        x = -Pi - x;
    return sin_reduced(x);
}

double det_cos(double radians) { return det_sin(radians + HalfPi); }

} // namespace datagen
