#pragma once

// A float from the C library's rand(), never seeded, so every run draws the
// same sequence: rand() / 2^31 on Linux, rand() / 32767 on Windows.
float random_unit();
