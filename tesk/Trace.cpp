// The one writer of the engine's trace lines.
#include "tesk/Trace.h"

#include <cstdarg>
#include <cstdint>
#include <cstdio>

namespace Tesk {

unsigned int trace_id(const void* p) { return static_cast<unsigned int>(reinterpret_cast<uintptr_t>(p)); }

void trace(int mask, int bits, const char* format, ...) {
    if (!(mask & bits)) return;
    va_list args;
    va_start(args, format);
    std::vfprintf(stderr, format, args);
    va_end(args);
}

} // namespace Tesk
