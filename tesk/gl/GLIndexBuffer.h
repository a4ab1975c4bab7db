#pragma once

// The OpenGL device's index buffer: indices in client memory.

#include "tesk/IndexBuffer.h"

namespace GLTesk {

class GLDevice;

// count indices of an index type, in memory the buffer allocated (and frees)
// or in memory the caller owns.
class GLIndexBuffer : public Tesk::IndexBuffer {
public:
    // Allocates count x element size bytes, uninitialised; lock() is null
    // when that failed or the size is not valid (see byte_size).
    GLIndexBuffer(GLDevice* device, int index_type, int count);
    // Wraps memory of the caller, which must hold count x element size bytes.
    GLIndexBuffer(GLDevice* device, int index_type, int count, void* memory);
    ~GLIndexBuffer() override;
    GLIndexBuffer(const GLIndexBuffer&) = delete;
    GLIndexBuffer& operator=(const GLIndexBuffer&) = delete;

    // Draws nothing for an unknown type or when the indices it needs run
    // past the buffer.
    void draw(int type, int first, int count) override;
    void* lock() override { return m_data; }
    void unlock() override {}

    // Bytes of one index: 1, 2 or 4 for index types 0, 1, 2; 4 for any other.
    static int element_size(int index_type);
    // count x element size, or -1 when count is negative or the product does not fit an int.
    static long long byte_size(int index_type, int count);

    int index_type() const { return m_indexType; }
    int count() const { return m_count; }
    int reserved() const { return m_reserved; }
    bool owns_data() const { return m_ownsData; }
    GLDevice* device() const { return m_device; }

private:
    int m_indexType;
    int m_count;
    int m_reserved = 0;
    void* m_data = nullptr;
    bool m_ownsData;
    GLDevice* m_device; // not owned
};

} // namespace GLTesk
