#include "mesh/Ms3d.h"

#include <cstdlib>
#include <cstring>

#include "mirel/core/DataSource.h"
#include "mirel/core/Error.h"

namespace {

const char Ms3dIdentifier[10] = {'M', 'S', '3', 'D', '0', '0', '0', '0', '0', '0'};

// First buffer of a record block, in bytes; it doubles as data arrives.
constexpr size_t FirstBlockBytes = 4096;

[[noreturn]] void end_of_data() { throw mirel::BaseError("Unexpected end of data"); }

template <typename T>
void read_value(mirel::DataSource& source, T& value) {
    if (source.readValue(value) != static_cast<int>(sizeof(T))) end_of_data();
}

void read_bytes(mirel::DataSource& source, void* buffer, int count) {
    auto* out = static_cast<uint8_t*>(buffer);
    int got = 0;
    while (got < count) {
        int n = source.read(out + got, count - got);
        if (n <= 0) end_of_data();
        got += n;
    }
}

// Reads count records of size bytes into a new malloc'ed block. The block
// grows only as the bytes actually arrive, so a count that promises more than
// the file holds ends in the read error, not in an allocation of that size.
void* read_records(mirel::DataSource& source, size_t count, size_t size) {
    size_t total = count * size;
    if (total == 0) return nullptr;
    size_t capacity = total < FirstBlockBytes ? total : FirstBlockBytes;
    auto* block = static_cast<uint8_t*>(std::malloc(capacity));
    if (!block) throw mirel::BaseError("Out of memory");
    size_t got = 0;
    while (got < total) {
        if (got == capacity) {
            size_t grown = capacity * 2 < total ? capacity * 2 : total;
            auto* bigger = static_cast<uint8_t*>(std::realloc(block, grown));
            if (!bigger) {
                std::free(block);
                throw mirel::BaseError("Out of memory");
            }
            block = bigger;
            capacity = grown;
        }
        size_t want = capacity - got;
        int n = source.read(block + got, static_cast<int>(want));
        if (n <= 0) {
            std::free(block);
            end_of_data();
        }
        got += static_cast<size_t>(n);
    }
    return block;
}

// Reads one group field by field into group; on failure its own index array
// is released before the error leaves.
void read_group(mirel::DataSource& source, Ms3dGroup& group) {
    read_value(source, group.flags);
    read_bytes(source, group.name, sizeof(group.name));
    uint16_t count = 0;
    read_value(source, count);
    uint16_t* indices = nullptr;
    if (count) {
        // One by one through the 16-bit reader, growing like the record blocks.
        uint16_t capacity = count < 256 ? count : 256;
        indices = static_cast<uint16_t*>(std::malloc(capacity * sizeof(uint16_t)));
        if (!indices) throw mirel::BaseError("Out of memory");
        for (uint16_t i = 0; i < count; i++) {
            if (i == capacity) {
                uint16_t grown = capacity * 2u < count ? static_cast<uint16_t>(capacity * 2u) : count;
                auto* bigger = static_cast<uint16_t*>(std::realloc(indices, grown * sizeof(uint16_t)));
                if (!bigger) {
                    std::free(indices);
                    throw mirel::BaseError("Out of memory");
                }
                indices = bigger;
                capacity = grown;
            }
            if (source.readValue(indices[i]) != 2) {
                std::free(indices);
                end_of_data();
            }
        }
    }
    int8_t material = 0;
    if (source.readValue(material) != 1) {
        std::free(indices);
        end_of_data();
    }
    group.triangle_count = count;
    group.triangles = indices;
    group.material = material;
}

void read_groups(mirel::DataSource& source, Ms3dModel& model) {
    uint16_t count = 0;
    read_value(source, count);
    if (!count) return;
    // The array grows with the groups read, for the same reason as read_records.
    uint16_t capacity = count < 64 ? count : 64;
    model.groups = new Ms3dGroup[capacity];
    for (uint16_t i = 0; i < count; i++) {
        if (i == capacity) {
            uint16_t grown = capacity * 2u < count ? static_cast<uint16_t>(capacity * 2u) : count;
            auto* bigger = new Ms3dGroup[grown];
            for (uint16_t k = 0; k < i; k++) bigger[k] = model.groups[k];
            delete[] model.groups;
            model.groups = bigger;
            capacity = grown;
        }
        read_group(source, model.groups[i]);
        model.group_count = static_cast<uint16_t>(i + 1);
    }
}

void read_model(mirel::DataSource& source, Ms3dModel& model) {
    read_bytes(source, model.identifier, sizeof(model.identifier));
    read_value(source, model.version);
    if (std::memcmp(model.identifier, Ms3dIdentifier, sizeof(Ms3dIdentifier)) != 0)
        throw mirel::BaseError("Invalid file format");

    uint16_t count = 0;
    read_value(source, count);
    model.vertices = static_cast<Ms3dVertex*>(read_records(source, count, sizeof(Ms3dVertex)));
    model.vertex_count = count;

    read_value(source, count);
    model.triangles = static_cast<Ms3dTriangle*>(read_records(source, count, sizeof(Ms3dTriangle)));
    model.triangle_count = count;
    // A corner beyond the vertex array would make every user of the model
    // read outside it; such a file is as unusable as one with a wrong identifier.
    for (int i = 0; i < model.triangle_count; i++) {
        for (int c = 0; c < 3; c++) {
            if (model.triangles[i].vertex[c] >= model.vertex_count)
                throw mirel::BaseError("Invalid file format");
        }
    }

    read_groups(source, model);

    read_value(source, count);
    model.materials = static_cast<Ms3dMaterial*>(read_records(source, count, sizeof(Ms3dMaterial)));
    model.material_count = count;

    read_value(source, model.frames_per_second);
    read_value(source, model.current_time);
    read_value(source, model.total_frames);
    read_value(source, model.joint_count);
}

} // namespace

bool load_ms3d(mirel::DataSource& source, Ms3dModel& model) {
    try {
        read_model(source, model);
    } catch (const mirel::BaseError& error) {
        error.print();
        return false;
    }
    return true;
}

void free_ms3d(Ms3dModel& model) {
    std::free(model.vertices);
    std::free(model.triangles);
    for (int i = 0; i < model.group_count; i++) std::free(model.groups[i].triangles);
    delete[] model.groups;
    std::free(model.materials);
    model.vertices = nullptr;
    model.triangles = nullptr;
    model.groups = nullptr;
    model.materials = nullptr;
    model.vertex_count = 0;
    model.triangle_count = 0;
    model.group_count = 0;
    model.material_count = 0;
    model.joint_count = 0;
}
