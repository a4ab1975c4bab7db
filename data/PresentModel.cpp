// The present's cube, every face divided for vertex lighting and showing the whole texture.

#include "data/MeshShapes.h"
#include "data/Present.h"

namespace datagen {

namespace {

constexpr int kDivisions = 4; // per edge, for vertex lighting
constexpr double kTextureSize = 256;

} // namespace

MeshBuilder build_present_box() {
    const AtlasRect whole{0, 0, kTextureSize, kTextureSize};
    auto uv = [&](const BoxCell& cell, double u, double v) {
        return whole.at((cell.i + u) / cell.nu, 1.0 - (cell.j + v) / cell.nv, kTextureSize, kTextureSize);
    };
    return make_box({1, 1, 1}, kDivisions, kDivisions, kDivisions, uv);
}

} // namespace datagen
