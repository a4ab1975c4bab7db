#include "NewCounter.h"

#include <execinfo.h>
#include <link.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <new>

namespace app_test {

namespace {

struct Range {
    uintptr_t start, end;
};
constexpr int MaxRanges = 64;
constexpr int StackDepth = 24;
Range s_excluded[MaxRanges];
int s_rangeCount = 0;
bool s_counting = false;
long s_count = 0;

const char* const ExcludedLibraries[] = {"libode", "_dri", "LLVM", "libGL", "gallium", "glapi"};

int note_library(dl_phdr_info* info, size_t, void*) {
    bool excluded = false;
    for (const char* name : ExcludedLibraries)
        excluded = excluded || (info->dlpi_name && std::strstr(info->dlpi_name, name));
    if (!excluded) return 0;
    for (int i = 0; i < info->dlpi_phnum && s_rangeCount < MaxRanges; i++) {
        const ElfW(Phdr)& h = info->dlpi_phdr[i];
        if (h.p_type != PT_LOAD || !(h.p_flags & PF_X)) continue;
        uintptr_t start = info->dlpi_addr + h.p_vaddr;
        s_excluded[s_rangeCount++] = {start, start + h.p_memsz};
    }
    return 0;
}

bool excluded(uintptr_t address) {
    for (int i = 0; i < s_rangeCount; i++)
        if (address >= s_excluded[i].start && address < s_excluded[i].end) return true;
    return false;
}

} // namespace

void start_counting_news() {
    void* warm_up[1];
    backtrace(warm_up, 1); // its first call loads the unwinder
    s_rangeCount = 0;
    dl_iterate_phdr(note_library, nullptr);
    s_count = 0;
    s_counting = true;
}

long stop_counting_news() {
    s_counting = false;
    return s_count;
}

// Calls that ODE or the driver make through the C++ library count as theirs:
// any of them on the stack excludes the call.
void count_new(void* caller) {
    if (!s_counting || excluded(reinterpret_cast<uintptr_t>(caller))) return;
    void* frames[StackDepth];
    s_counting = false;
    int n = backtrace(frames, StackDepth);
    s_counting = true;
    for (int i = 0; i < n; i++)
        if (excluded(reinterpret_cast<uintptr_t>(frames[i]))) return;
    s_count++;
}

} // namespace app_test

void* operator new(size_t size) {
    app_test::count_new(__builtin_return_address(0));
    if (void* p = std::malloc(size ? size : 1)) return p;
    throw std::bad_alloc();
}
void* operator new[](size_t size) {
    app_test::count_new(__builtin_return_address(0));
    if (void* p = std::malloc(size ? size : 1)) return p;
    throw std::bad_alloc();
}
// The nothrow forms too, so that every delete meets an allocation of its own
// kind (a sanitizer would otherwise pair its own with these).
void* operator new(size_t size, const std::nothrow_t&) noexcept {
    app_test::count_new(__builtin_return_address(0));
    return std::malloc(size ? size : 1);
}
void* operator new[](size_t size, const std::nothrow_t&) noexcept {
    app_test::count_new(__builtin_return_address(0));
    return std::malloc(size ? size : 1);
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, size_t) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete[](void* p, size_t) noexcept { std::free(p); }
