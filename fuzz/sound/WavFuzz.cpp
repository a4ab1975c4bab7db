// WAV images as the sample and stream players take them: the samples found
// must lie wholly inside the image, and every one of them is read.

#include <cstddef>
#include <cstdint>

#include "sound/WavData.h"

namespace {

const size_t BytesPerSample = 2;

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    PcmData pcm;
    if (!parse_wav(data, size, pcm)) return 0;
    if (pcm.frames <= 0 || pcm.rate <= 0 || !pcm.bytes) __builtin_trap();
    const size_t offset = static_cast<size_t>(pcm.bytes - data);
    if (pcm.bytes < data || offset > size) __builtin_trap();
    if (static_cast<size_t>(pcm.frames) > (size - offset) / BytesPerSample) __builtin_trap();
    // The players read the samples byte by byte; so does this, for the
    // address sanitizer to see each one.
    volatile uint32_t sum = 0;
    for (size_t i = 0; i < static_cast<size_t>(pcm.frames) * BytesPerSample; ++i) sum = sum + pcm.bytes[i];
    return 0;
}
