#pragma once

// An MS3D reader of the tests' own, to check the generated models.

#include <array>
#include <cstdint>
#include <string>
#include <vector>

// A reader of MS3D files written for the tests from the file layout alone, so
// it shares nothing with the generator's writer.
namespace datatest {

struct Ms3dVertex {
    std::array<float, 3> position;
    int8_t bone;
};

struct Ms3dTriangle {
    std::array<uint16_t, 3> index;
    std::array<std::array<float, 3>, 3> normal;
    std::array<float, 3> s, t;
    uint8_t group;
};

struct Ms3dFile {
    int32_t version = 0;
    std::vector<Ms3dVertex> vertices;
    std::vector<Ms3dTriangle> triangles;
    std::vector<std::vector<uint16_t>> groups; // triangle indices of each group
    std::vector<std::string> material_textures;
    uint16_t joints = 0;
    size_t bytes_read = 0; // where the joint count ended
};

// Throws std::runtime_error with a description on any malformed input:
// wrong identifier, truncation, an index out of range.
Ms3dFile parse_ms3d(const std::vector<uint8_t>& bytes);

} // namespace datatest
