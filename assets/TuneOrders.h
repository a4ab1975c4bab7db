#pragma once

// The orders the game starts its two tunes at, shared by the tune generator,
// the intro and the keyboard so that a tune and its player cannot drift apart.

namespace tune_orders {

// "soundtrack/q-zel99.xm": the intro starts it here, at the Jingle Bells verse.
constexpr int IntroStart = 10;

// "soundtrack/PT82.xm": the phrases the keyboard starts at random.
constexpr int KeyboardStartCount = 6;
constexpr int KeyboardStarts[KeyboardStartCount] = {0, 7, 16, 24, 38, 55};

} // namespace tune_orders
