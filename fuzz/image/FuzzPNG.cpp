/*
 * Runs the PNG decoder on each input through the shared image body.
 */
#include <cstddef>
#include <cstdint>

#include "FuzzImage.h"
#include "mirel/image/PNG.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    mirel::PNG image;
    fuzzing::exerciseImage(image, data, size);
    return 0;
}
