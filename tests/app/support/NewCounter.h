#pragma once

// Counts the operator new calls of the game's own code: calls made by ODE's
// library or the OpenGL driver (Mesa and its LLVM), directly or through the
// C++ library, are left out.

namespace app_test {

void start_counting_news();
// The calls counted since the start.
long stop_counting_news();

// Called by the counting operator new with its caller's address.
void count_new(void* caller);

} // namespace app_test
