#pragma once

// The primitive types, clear flags and pointer buttons of the engine's interfaces.

namespace Tesk {

// What a draw call draws; its count is a number of primitives.
enum PrimitiveType : int {
    Points = 1,        // n vertices
    Lines = 2,         // 2n
    LineStrip = 3,     // n + 1
    Triangles = 4,     // 3n
    TriangleStrip = 5, // n + 2
    TriangleFan = 6,   // n + 2
    LineLoop = 7,      // n
    Quads = 8,         // 4n
    QuadStrip = 9,     // 2n + 2
    Polygon = 10,      // n
};

// Bits of the argument of clear().
enum ClearFlags : int {
    ClearColor = 1,
    ClearDepth = 2,
    ClearStencil = 4,
};

// Bits of the pointer button mask.
enum MouseButtons : int {
    MouseLeft = 1,
    MouseMiddle = 2,
    MouseRight = 4,
};

// Engine trace lines go to standard error only when the operation's bit is
// set in its class's mask; every mask starts at 0 and the game never sets one.
constexpr int TraceDefault = 1;

} // namespace Tesk
