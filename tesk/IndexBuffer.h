#pragma once

// Vertex indices, drawing primitives from the current vertex buffer.

namespace Tesk {

// Element size of an index buffer: 1, 2 or 4 bytes.
enum IndexType : int {
    Index8 = 0,
    Index16 = 1,
    Index32 = 2,
};

// Indices made by the device (create_index_buffer). Write them between lock()
// and unlock(); draw(type, first, count) draws count primitives of the
// PrimitiveType type through the indices from index first on, from the vertex
// arrays of the device's last set_vertex_buffer.
class IndexBuffer {
public:
    virtual ~IndexBuffer() = default;
    virtual void draw(int type, int first, int count) = 0;
    virtual void* lock() = 0;
    virtual void unlock() = 0;
};

} // namespace Tesk
