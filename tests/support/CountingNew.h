#pragma once

// A counting operator new over malloc for the program that links
// CountingNew.cpp: shows that a call allocates nothing, or how often it
// does. Calls from one address range (a library's code) can be counted apart.

#include <cstdint>

namespace counting_new {

// The operator new calls so far, those counted apart left out.
long news();
// Calls made from code in [start, end) count here instead of in news().
void count_apart(uintptr_t start, uintptr_t end);
long apart_news();

} // namespace counting_new
