// Vertices in client memory for the OpenGL device's array draws.
#include "tesk/gl/GLVertexBuffer.h"

#include <cstddef>
#include <new>

#include "tesk/gl/GLArrays.h"

namespace GLTesk {

// Holds vertices in memory it allocated or the caller lent, with m_ownsData telling the destructor
// which; a size of -1 or a failed allocation leaves m_data null.
GLVertexBuffer::GLVertexBuffer(GLDevice* device, const Tesk::VertexFormat& format, int count)
    : m_format(format), m_count(count), m_ownsData(true), m_device(device) {
    long long bytes = byte_size(format, count);
    if (bytes >= 0) m_data = new (std::nothrow) unsigned char[static_cast<size_t>(bytes)];
}

GLVertexBuffer::GLVertexBuffer(GLDevice* device, const Tesk::VertexFormat& format, int count, void* memory)
    : m_format(format), m_count(count), m_data(memory), m_ownsData(false), m_device(device) {}

GLVertexBuffer::~GLVertexBuffer() {
    // Deleting null does nothing, so a failed allocation needs no case of its own here.
    if (m_ownsData) delete[] static_cast<unsigned char*>(m_data);
}

long long GLVertexBuffer::byte_size(const Tesk::VertexFormat& format, int count) {
    return buffer_bytes(count, format.stride);
}

} // namespace GLTesk
