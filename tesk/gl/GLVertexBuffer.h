#pragma once

// The OpenGL device's vertex buffer: vertices in client memory.

#include "tesk/VertexBuffer.h"

namespace GLTesk {

class GLDevice;

// count vertices of a format, in memory the buffer allocated (and frees) or
// in memory the caller owns. OpenGL reads them as client arrays, so the data
// stays where it is for the buffer's life.
class GLVertexBuffer : public Tesk::VertexBuffer {
public:
    // Allocates count x stride bytes, uninitialised; lock() is null when that
    // failed or the size is not valid (see byte_size).
    GLVertexBuffer(GLDevice* device, const Tesk::VertexFormat& format, int count);
    // Wraps memory of the caller, which must hold count x stride bytes.
    GLVertexBuffer(GLDevice* device, const Tesk::VertexFormat& format, int count, void* memory);
    ~GLVertexBuffer() override;
    GLVertexBuffer(const GLVertexBuffer&) = delete;
    GLVertexBuffer& operator=(const GLVertexBuffer&) = delete;

    void* lock() override { return m_data; }
    void unlock() override {}

    // count x stride, or -1 when either is negative or the product does not fit an int.
    static long long byte_size(const Tesk::VertexFormat& format, int count);

    const Tesk::VertexFormat& format() const { return m_format; }
    int count() const { return m_count; }
    bool owns_data() const { return m_ownsData; }
    GLDevice* device() const { return m_device; }

private:
    friend class GLDevice;

    Tesk::VertexFormat m_format;
    int m_count;
    void* m_lockedData = nullptr; // while the device binds the arrays
    void* m_data = nullptr;
    bool m_ownsData;
    GLDevice* m_device; // not owned
};

} // namespace GLTesk
