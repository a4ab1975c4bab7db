#pragma once

// The engine's trace lines: standard error, only for the bits a class's mask has set.

namespace Tesk {

// An address as the trace formats print it with %x: its low 32 bits.
unsigned int trace_id(const void* p);

// Writes the printf-style line when mask has any of bits set; by default
// every mask is 0 and nothing is written.
void trace(int mask, int bits, const char* format, ...) __attribute__((format(printf, 3, 4)));

} // namespace Tesk
