// The counting operator new: every allocation of the program that links this goes through here.

#include "tests/support/CountingNew.h"

#include <cstdlib>
#include <new>

namespace {

// Replaces the global operator new and delete with malloc and free, sorting allocations into two
// counters by the address operator new returns to.
long s_news = 0;
long s_apartNews = 0;
uintptr_t s_apartStart = 0, s_apartEnd = 0;

} // namespace

namespace counting_new {

long news() { return s_news; }

// Both bounds start at 0, an empty range, so until this is called nothing is counted apart.
void count_apart(uintptr_t start, uintptr_t end) {
    s_apartStart = start;
    s_apartEnd = end;
}

long apart_news() { return s_apartNews; }

} // namespace counting_new

void* operator new(size_t size) {
    const auto caller = reinterpret_cast<uintptr_t>(__builtin_return_address(0));
    if (caller >= s_apartStart && caller < s_apartEnd)
        s_apartNews++;
    else
        s_news++;
    // malloc(0) may return null, which would pass for a failure, so size 0 asks for one byte.
    if (void* p = std::malloc(size ? size : 1)) return p;
    throw std::bad_alloc();
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, size_t) noexcept { std::free(p); }
void* operator new[](size_t size) { return operator new(size); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete[](void* p, size_t) noexcept { std::free(p); }
