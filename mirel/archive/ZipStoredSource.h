#pragma once

// The source of a ZIP member stored without compression.

#include <climits>
#include <cstdint>

#include "mirel/core/CountedRef.h"
#include "mirel/core/DataSource.h"

namespace mirel {

// An archive member stored without compression: the next size bytes of the
// shared archive source, from wherever it stands when reading starts.
class ZipStoredSource : public DataSource {
public:
    ZipStoredSource(const CountedRef<DataSource>& archive, uint32_t size);

    int read() override;
    int read(void* buffer, int count) override;
    // Both stay at 2^31 - 1 for a member longer than an int can say.
    int length() override { return saturate(m_size); }
    int position() override { return saturate(m_delivered); }

private:
    static int saturate(int64_t n) { return n < INT_MAX ? static_cast<int>(n) : INT_MAX; }

    CountedRef<DataSource> m_archive;
    int64_t m_size;
    int64_t m_delivered = 0;
};

} // namespace mirel
