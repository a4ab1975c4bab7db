#pragma once

// The records of an MS3D model file and the reader that fills them.

#include <cstdint>

namespace mirel {
class DataSource;
}

// The in-memory image of an MS3D model file. The record structs lie exactly
// as the file stores them (little-endian, no padding), so each record array
// is read as one block.

#pragma pack(push, 1)

struct Ms3dVertex {
    uint8_t flags;
    float x, y, z;
    int8_t bone;
    uint8_t references;
};

struct Ms3dTriangle {
    uint16_t flags;
    uint16_t vertex[3];
    float normal[3][3]; // corner by corner
    float s[3];
    float t[3];
    uint8_t smoothing_group;
    uint8_t group;
};

struct Ms3dMaterial {
    char name[32];
    float ambient[4];
    float diffuse[4];
    float specular[4];
    float emissive[4];
    float shininess;
    float transparency;
    int8_t mode;
    char texture[128];
    char alpha_map[128];
};

#pragma pack(pop)

static_assert(sizeof(Ms3dVertex) == 15, "vertex record is 15 bytes in the file");
static_assert(sizeof(Ms3dTriangle) == 70, "triangle record is 70 bytes in the file");
static_assert(sizeof(Ms3dMaterial) == 361, "material record is 361 bytes in the file");

// Read field by field, so it has its own (natural) layout.
struct Ms3dGroup {
    uint8_t flags = 0;
    char name[32] = {};
    uint16_t triangle_count = 0;
    uint16_t* triangles = nullptr;
    int8_t material = 0;
};

struct Ms3dModel {
    char identifier[10] = {};
    int32_t version = 0;
    uint16_t vertex_count = 0;
    Ms3dVertex* vertices = nullptr;
    uint16_t triangle_count = 0;
    Ms3dTriangle* triangles = nullptr;
    uint16_t group_count = 0;
    Ms3dGroup* groups = nullptr;
    uint16_t material_count = 0;
    Ms3dMaterial* materials = nullptr;
    float frames_per_second = 0;
    float current_time = 0;
    int32_t total_frames = 0;
    uint16_t joint_count = 0;
};

// Reads an MS3D file into model. On a malformed or short file the error is
// printed and false returned; the records read completely before stay in the
// model (a count is set only together with its array), so free_ms3d is always safe.
bool load_ms3d(mirel::DataSource& source, Ms3dModel& model);

// Releases every array of the image (all of them malloc'ed), the groups' index arrays included, and
// sets the counts to 0.
void free_ms3d(Ms3dModel& model);
