// The ZIP reader on hostile input: parse the archive, check that the lookup
// index finds what a walk of the entry list finds, then read every member
// it lists.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "mirel/archive/ZipFile.h"
#include "mirel/core/Error.h"
#include "mirel/core/MemoryDataSource.h"

namespace {

const int MaxMembers = 64;
const int MaxMemberOutput = 1 << 20; // bytes read of each member

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static std::vector<uint8_t> buffer(65536);
    mirel::MemoryDataSource source(data, static_cast<int>(size), false);
    try {
        mirel::ZipFile zip(source);
        int members = 0;
        for (mirel::ZipEntry* entry = zip.entries(); entry && members < MaxMembers; entry = entry->next(), members++) {
            mirel::ZipEntry* walked = zip.entries();
            while (std::strcmp(walked->name(), entry->name()) != 0) walked = walked->next();
            if (zip.findEntry(entry->name()) != walked) __builtin_trap();
            try {
                mirel::CountedRef<mirel::DataSource> member = zip.open(entry);
                int total = 0;
                while (total < MaxMemberOutput) {
                    int got = member->read(buffer.data(), static_cast<int>(buffer.size()));
                    if (got <= 0) break;
                    total += got;
                }
            } catch (const mirel::BaseError&) {}
        }
    } catch (const mirel::BaseError&) {}
    return 0;
}
