#pragma once

// Array allocation for decoders: a size from a file must fail as an error the
// caller can report, never as std::bad_alloc escaping through the game.

#include <cstddef>
#include <new>

#include "mirel/core/Error.h"
#include "mirel/core/ReadBytes.h"

namespace mirel {

// new T[count] (at least one element, so an empty image still has a block),
// or BaseError(message) when the heap says no.
template <class T>
T* allocateArray(size_t count, const char* message = OutOfMemory) {
    T* block = new (std::nothrow) T[count > 0 ? count : 1];
    if (!block) throw BaseError(message);
    return block;
}

} // namespace mirel
