#pragma once

// Interleaved vertices described by a vertex format, drawn by the device.

#include <cstdint>

namespace Tesk {

// Attribute slots of a vertex format; the OpenGL device binds these five and
// gives the other six no meaning.
enum VertexSlot : int {
    SlotPosition = 0,   // floats
    SlotNormal = 1,     // 3 floats
    SlotColor = 2,      // floats
    SlotColorBytes = 3, // unsigned bytes, used only when SlotColor is absent
    SlotTexCoord = 7,   // floats, for texture unit 1
    SlotCount = 11,
};

// The offset of an attribute the format does not have.
constexpr int32_t AttributeAbsent = -1;

// The layout of one vertex: 24 32-bit words, copied into each vertex buffer.
struct VertexFormat {
    int32_t stride;                // bytes from one vertex to the next
    int32_t components[SlotCount]; // per slot, number of components
    int32_t offsets[SlotCount];    // per slot, byte offset in a vertex, or AttributeAbsent
    int32_t reserved;

    // A format of the given stride with every attribute absent.
    static VertexFormat with_stride(int32_t stride) {
        VertexFormat format{};
        format.stride = stride;
        for (int32_t& offset : format.offsets) offset = AttributeAbsent;
        return format;
    }
    // Adds an attribute; returns the format for chaining.
    VertexFormat& with(int slot, int32_t component_count, int32_t offset) {
        components[slot] = component_count;
        offsets[slot] = offset;
        return *this;
    }
    bool has(int slot) const { return offsets[slot] != AttributeAbsent; }
};
static_assert(sizeof(VertexFormat) == 24 * sizeof(int32_t), "a vertex format is 24 words");

// Vertices made by the device (create_vertex_buffer). Write them between
// lock() and unlock(); the device's set_vertex_buffer makes them the source
// of the next draws, so the buffer must outlive those draws.
class VertexBuffer {
public:
    virtual ~VertexBuffer() = default;
    virtual void* lock() = 0;
    virtual void unlock() = 0;
};

} // namespace Tesk
