// Indices in client memory, drawn with glDrawElements.
#include "tesk/gl/GLIndexBuffer.h"

#include <cstddef>
#include <new>

#include <GL/gl.h>

#include "tesk/IndexBuffer.h"
#include "tesk/gl/GLArrays.h"
#include "tesk/gl/GLDevice.h"

namespace GLTesk {

// Holds indices in client memory, allocated here or lent by the caller, and draws ranges of them
// through the vertex arrays the device has set up. Allocation and draw offsets both take the index
// width from element_size(), so they agree. Drawing is skipped when there is no memory.
GLIndexBuffer::GLIndexBuffer(GLDevice* device, int index_type, int count)
    : m_indexType(index_type), m_count(count), m_ownsData(true), m_device(device) {
    long long bytes = byte_size(index_type, count);
    if (bytes >= 0) m_data = new (std::nothrow) unsigned char[static_cast<size_t>(bytes)];
}

GLIndexBuffer::GLIndexBuffer(GLDevice* device, int index_type, int count, void* memory)
    : m_indexType(index_type), m_count(count), m_data(memory), m_ownsData(false), m_device(device) {}

GLIndexBuffer::~GLIndexBuffer() {
    // Lent memory stays with its owner. The cast gives delete[] the type that new[] used.
    if (m_ownsData) delete[] static_cast<unsigned char*>(m_data);
}

int GLIndexBuffer::element_size(int index_type) {
    switch (index_type) {
    case Tesk::Index8: return 1;
    case Tesk::Index16: return 2;
    // Other types count as 32-bit, matching the GL_UNSIGNED_INT default in draw().
    default: return 4;
    }
}

long long GLIndexBuffer::byte_size(int index_type, int count) { return buffer_bytes(count, element_size(index_type)); }

void GLIndexBuffer::draw(int type, int first, int count) {
    GLenum mode = 0;
    if (!primitive_mode(type, &mode)) return;
    int vertices = vertex_count(type, count);
    if (vertices <= 0 || !m_data) return;
    // OpenGL would read the indices past the end without a word.
    if (first < 0 || first > m_count || vertices > m_count - first) return;
    GLenum element_type = GL_UNSIGNED_INT;
    if (m_indexType == Tesk::Index8) element_type = GL_UNSIGNED_BYTE;
    if (m_indexType == Tesk::Index16) element_type = GL_UNSIGNED_SHORT;
    // first counts indices, not bytes: 6 with 16-bit indices starts 12 bytes in.
    const unsigned char* start =
        static_cast<const unsigned char*>(m_data) + static_cast<size_t>(first) * element_size(m_indexType);
    m_device->default_attributes();
    glDrawElements(mode, vertices, element_type, start);
}

} // namespace GLTesk
