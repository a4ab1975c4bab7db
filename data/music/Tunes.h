#pragma once

// The two generated tunes and the orders the game starts them at.

#include <cstdint>
#include <vector>

#include "assets/TuneOrders.h"

// "soundtrack/q-zel99.xm": the intro tune. The intro starts it at order 10;
// from there it plays Jingle Bells for 80 seconds before it loops, the
// chorus from the third order on.
constexpr int IntroStartOrder = tune_orders::IntroStart;
constexpr int IntroChorusOrder = 12;
std::vector<uint8_t> intro_tune_xm();

// "soundtrack/PT82.xm": the keyboard's demo medley. Phrases begin at orders
// 0, 7, 16, 24, 38 and 55; sections alternate between speed 6 and speed 3.
std::vector<uint8_t> keyboard_tune_xm();
