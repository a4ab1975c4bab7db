// The GIF reader on hostile input, through the body the image targets share.
#include <cstddef>
#include <cstdint>

#include "ImageFuzz.h"
#include "mirel/image/GIF.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    mirel::GIF image;
    fuzzing::exerciseImage(image, data, size);
    return 0;
}
