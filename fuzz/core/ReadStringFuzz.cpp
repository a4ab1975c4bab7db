// The length-prefixed string reader on hostile input. The first byte picks
// the length encoding (and an invalid one), the second the byte order.
#include <cstddef>
#include <cstdint>

#include "mirel/core/DataSource.h"
#include "mirel/core/Error.h"
#include "mirel/core/MemoryDataSource.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 2) return 0;
    const int encoding = data[0] % 4;
    mirel::MemoryDataSource source(data + 2, static_cast<int>(size - 2), false);
    source.setByteOrder(data[1] & 1);
    try {
        char* text = nullptr;
        int length = -1;
        int got = source.readString(text, length, encoding);
        if (!text || length < 1 || text[length - 1] != 0) __builtin_trap();
        if (got < length - 1 || got > length + 3) __builtin_trap();
        delete[] text;
    } catch (const mirel::BaseError&) {}
    return 0;
}
