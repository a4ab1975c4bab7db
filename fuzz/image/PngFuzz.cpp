// The PNG reader on hostile input, through the body the image targets share.
#include <cstddef>
#include <cstdint>

#include "ImageFuzz.h"
#include "mirel/image/PNG.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    mirel::PNG image;
    fuzzing::exerciseImage(image, data, size);
    return 0;
}
