#pragma once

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
    int length() override { return m_size; }
    int position() override { return m_delivered; }

private:
    CountedRef<DataSource> m_archive;
    int m_size;
    int m_delivered = 0;
};

} // namespace mirel
