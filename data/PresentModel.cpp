// The present's cube, every face divided for vertex lighting and showing the whole texture.

#include "data/MeshShapes.h"
#include "data/Present.h"

namespace datagen {

namespace {

constexpr int Divisions = 4; // per edge, for vertex lighting
constexpr double TextureSize = 256;

} // namespace

MeshBuilder build_present_box() {
    const AtlasRect whole{0, 0, TextureSize, TextureSize};
    auto uv = [&](const BoxCell& cell, double u, double v) {
        return whole.at((cell.i + u) / cell.nu, 1.0 - (cell.j + v) / cell.nv, TextureSize, TextureSize);
    };
    return make_box({1, 1, 1}, Divisions, Divisions, Divisions, uv);
}

} // namespace datagen
