// Reads an MS3D file's vertices, triangles, groups and materials into memory.

#include "mesh/Ms3d.h"

#include <cstdlib>
#include <cstring>
#include <new>

#include "mirel/core/DataSource.h"
#include "mirel/core/Error.h"
#include "mirel/core/ReadBytes.h"

namespace {

const char Ms3dIdentifier[10] = {'M', 'S', '3', 'D', '0', '0', '0', '0', '0', '0'};
const char* const EndOfData = "Unexpected end of data";

// First block of an array, in bytes; it doubles as data arrives.
constexpr size_t FirstBlockBytes = 4096;

template <typename T>
void read_value(mirel::DataSource& source, T& value) {
    if (source.readValue(value) != static_cast<int>(sizeof(T))) throw mirel::BaseError(EndOfData);
}

// The one growing step of the model's arrays: makes room in a malloc'ed
// block of count elements, of which have are read, and returns how many fit
// from have on. The block starts at FirstBlockBytes and doubles, so it grows
// only as the elements actually arrive: a count that promises more than the
// file holds ends in the read error, not in an allocation of that size. When
// the heap says no, the block is left as it was, still the caller's.
template <typename T>
size_t grow(T*& block, size_t have, size_t& capacity, size_t count) {
    if (have < capacity) return capacity - have;
    size_t first = FirstBlockBytes / sizeof(T) > 0 ? FirstBlockBytes / sizeof(T) : 1;
    size_t wanted = capacity == 0 ? first : capacity * 2;
    if (wanted > count) wanted = count;
    auto* bigger = static_cast<T*>(std::realloc(block, wanted * sizeof(T)));
    if (!bigger) throw mirel::BaseError(mirel::OutOfMemory);
    block = bigger;
    capacity = wanted;
    return capacity - have;
}

// Reads count records, laid out as the file stores them, into a new block;
// null for none. A short file releases the block before the error leaves.
template <typename T>
T* read_records(mirel::DataSource& source, size_t count) {
    T* block = nullptr;
    size_t capacity = 0;
    size_t have = 0;
    try {
        while (have < count) {
            size_t room = grow(block, have, capacity, count);
            mirel::readBytes(source, block + have, static_cast<int>(room * sizeof(T)), EndOfData);
            have += room;
        }
    } catch (...) {
        std::free(block);
        throw;
    }
    return block;
}

// Reads one group field by field into group; a failure leaves none of it allocated.
void read_group(mirel::DataSource& source, Ms3dGroup& group) {
    read_value(source, group.flags);
    mirel::readBytes(source, group.name, sizeof(group.name), EndOfData);
    uint16_t count = 0;
    read_value(source, count);
    uint16_t* indices = read_records<uint16_t>(source, count);
    int8_t material = 0;
    try {
        read_value(source, material);
    } catch (...) {
        std::free(indices);
        throw;
    }
    group.triangle_count = count;
    group.triangles = indices;
    group.material = material;
}

// The groups read completely stay counted in the model, whatever fails after them.
void read_groups(mirel::DataSource& source, Ms3dModel& model) {
    uint16_t count = 0;
    read_value(source, count);
    size_t capacity = 0;
    while (model.group_count < count) {
        grow(model.groups, model.group_count, capacity, count);
        Ms3dGroup* group = new (&model.groups[model.group_count]) Ms3dGroup;
        read_group(source, *group);
        model.group_count++;
    }
}

void read_model(mirel::DataSource& source, Ms3dModel& model) {
    mirel::readBytes(source, model.identifier, sizeof(model.identifier), EndOfData);
    read_value(source, model.version);
    if (std::memcmp(model.identifier, Ms3dIdentifier, sizeof(Ms3dIdentifier)) != 0)
        throw mirel::BaseError("Invalid file format");

    uint16_t count = 0;
    read_value(source, count);
    model.vertices = read_records<Ms3dVertex>(source, count);
    model.vertex_count = count;

    read_value(source, count);
    model.triangles = read_records<Ms3dTriangle>(source, count);
    model.triangle_count = count;
    // A corner beyond the vertex array would make every user of the model
    // read outside it; such a file is as unusable as one with a wrong identifier.
    for (int i = 0; i < model.triangle_count; i++) {
        for (int c = 0; c < 3; c++) {
            if (model.triangles[i].vertex[c] >= model.vertex_count) throw mirel::BaseError("Invalid file format");
        }
    }

    read_groups(source, model);

    read_value(source, count);
    model.materials = read_records<Ms3dMaterial>(source, count);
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
    std::free(model.groups);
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
