#pragma once

// Writes a built mesh as an MS3D model file in memory.

#include <cstdint>
#include <string>
#include <vector>

#include "data/MeshBuilder.h"

namespace datagen {

// Encodes a model as an MS3D file, version 4: the vertices, the triangles with
// their corner normals (the face normal for flat triangles, the vertex normal
// of their smoothing group for smooth ones) and texture coordinates, one group
// holding every triangle, one material naming `texture`, no joints.
// Throws GeneratorError when the model does not fit the format's 16-bit counts.
std::vector<uint8_t> encode_ms3d(const MeshBuilder& mesh, const std::string& texture);

} // namespace datagen
