/*
 * Runs the PCX decoder on each input through the shared image body.
 */
#include <cstddef>
#include <cstdint>

#include "FuzzImage.h"
#include "mirel/image/PCX.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    mirel::PCX image;
    fuzzing::exerciseImage(image, data, size);
    return 0;
}
