#pragma once

// What the device's array draws and its buffers share: primitive modes,
// vertex counts and checked buffer sizes.

namespace GLTesk {

// The OpenGL mode of a PrimitiveType; false for a type outside 1 to 10.
bool primitive_mode(int type, unsigned int* mode);

// Vertices that count primitives of the type need; 0 when the type is
// unknown, the count is negative or the result does not fit an int.
int vertex_count(int type, int count);

// count elements of element_size bytes; -1 when either is negative or the
// product does not fit an int (OpenGL sizes and offsets are ints).
long long buffer_bytes(int count, int element_size);

} // namespace GLTesk
