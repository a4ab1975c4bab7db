// MS3D models as the game loads them: the file, then the edge table and a
// light classification. Every malformed file must end in an error report or
// a BaseError, never a crash.

#include <cstddef>
#include <cstdint>

#include "mesh/Mesh.h"
#include "mirel/core/Error.h"
#include "mirel/core/MemoryDataSource.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    mirel::MemoryDataSource source(data, static_cast<int>(size), false);
    Mesh mesh;
    try {
        mesh.load(source);
        const float light[3] = {3.0f, 5.0f, -2.0f};
        mesh.classify(light);
    } catch (const mirel::BaseError&) {}
    return 0;
}
