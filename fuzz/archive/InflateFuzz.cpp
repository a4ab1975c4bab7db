// The inflater on hostile input. The first byte picks the framing (raw or
// zlib) and the size of the reads; the rest is the compressed stream.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "mirel/archive/DataInflater.h"
#include "mirel/core/Error.h"
#include "mirel/core/MemoryDataSource.h"

namespace {

const int ReadSizes[8] = {1, 3, 7, 64, 258, 4096, 32768, 1 << 20};
const int MaxOutput = 8 << 20; // bytes per input, so a stream of long runs stays quick

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1) return 0;
    const bool zlib = data[0] & 1;
    const int chunk = ReadSizes[(data[0] >> 1) & 7];
    mirel::MemoryDataSource source(data + 1, static_cast<int>(size - 1), false);
    static std::vector<uint8_t> buffer(1 << 20);
    try {
        mirel::DataInflater inflater(source, zlib);
        int total = 0;
        try {
            for (;;) {
                int got = inflater.read(buffer.data(), chunk);
                if (got < 0 || got > chunk) __builtin_trap();
                total += got;
                if (got < chunk || total >= MaxOutput) break;
            }
            if (inflater.position() != total) __builtin_trap();
        } catch (const mirel::BaseError&) {
            // Reading on after an error must stay inside every buffer too.
            try {
                inflater.read(buffer.data(), chunk);
            } catch (const mirel::BaseError&) {}
        }
    } catch (const mirel::BaseError&) {}
    return 0;
}
