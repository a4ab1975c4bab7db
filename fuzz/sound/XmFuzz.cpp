// The check that an XM module is whole, on hostile files. Besides staying
// inside the buffer, its answer must not depend on bytes past the end: a
// module found whole stays whole with a byte more.

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>

#include "sound/XmCheck.h"

namespace {

// Shorter than the signature, a file is not an XM and passes, while the
// same bytes with more behind them may be a cut XM.
const size_t SignatureLength = 17;

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const bool whole = xm_is_complete(data, size);
    if (size < SignatureLength + 1) return 0;
    // The prefix one byte shorter, in a buffer of its own so that a read of
    // the byte past its end is caught.
    const size_t cut = size - 1;
    std::unique_ptr<uint8_t[]> shorter(new uint8_t[cut]);
    std::memcpy(shorter.get(), data, cut);
    if (xm_is_complete(shorter.get(), cut) && !whole) __builtin_trap();
    return 0;
}
