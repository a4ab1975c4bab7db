// Primitive modes, vertex counts and buffer sizes for the device's array draws.
#include "tesk/gl/GLArrays.h"

#include <climits>

#include <GL/gl.h>

#include "tesk/Types.h"

namespace GLTesk {

namespace {

// Turns the engine's primitive types and counts into what OpenGL's array calls take: a mode, a
// vertex count and a byte size that fits an int. The device's draws and the index buffer's ask for
// both mode and vertex count, and draw nothing when either is refused.
const GLenum PrimitiveModes[] = {GL_POINTS,       GL_LINES,     GL_LINE_STRIP, GL_TRIANGLES,  GL_TRIANGLE_STRIP,
                                 GL_TRIANGLE_FAN, GL_LINE_LOOP, GL_QUADS,      GL_QUAD_STRIP, GL_POLYGON};

} // namespace

bool primitive_mode(int type, unsigned int* mode) {
    if (type < Tesk::Points || type > Tesk::Polygon) return false;
    *mode = PrimitiveModes[type - 1];
    return true;
}

int vertex_count(int type, int count) {
    if (count < 0) return 0;
    // Widened before the arithmetic so that no product wraps: 600000000 quads give 2400000000
    // vertices, above INT_MAX, and the result is 0. A count of 0 still gives 1 for a line strip
    // and 2 for a triangle strip.
    long long n = count;
    long long vertices = 0;
    switch (type) {
    case Tesk::Points: vertices = n; break;
    case Tesk::Lines: vertices = 2 * n; break;
    case Tesk::LineStrip: vertices = n + 1; break;
    case Tesk::Triangles: vertices = 3 * n; break;
    case Tesk::TriangleStrip: vertices = n + 2; break;
    case Tesk::TriangleFan: vertices = n + 2; break;
    case Tesk::LineLoop: vertices = n; break;
    case Tesk::Quads: vertices = 4 * n; break;
    case Tesk::QuadStrip: vertices = 2 * n + 2; break;
    case Tesk::Polygon: vertices = n; break;
    default: return 0;
    }
    return vertices > INT_MAX ? 0 : static_cast<int>(vertices);
}

long long buffer_bytes(int count, int element_size) {
    if (count < 0 || element_size < 0) return -1;
    long long bytes = static_cast<long long>(count) * element_size;
    return bytes > INT_MAX ? -1 : bytes;
}

} // namespace GLTesk
