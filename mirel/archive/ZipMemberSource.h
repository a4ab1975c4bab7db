#pragma once

// An archive member's bytes, checked against the CRC-32 of its header once
// they have been read to their end.

#include <cstdint>
#include <memory>

#include "mirel/core/DataSource.h"

namespace mirel {

// Wraps the member's decoder (an inflater or a stored-data source) and runs
// the CRC over the first size bytes it delivers. When the size is reached, or
// the decoder ends sooner, the sum must equal the header's; otherwise the
// read throws BaseError "Zipped file corrupt: CRC-32 mismatch" (once: later
// reads go on as the decoder does). A member abandoned early is not checked.
class ZipMemberSource : public DataSource {
public:
    ZipMemberSource(DataSource* decoder, uint32_t size, uint32_t crc);

    int read() override;
    int read(void* buffer, int count) override;
    int length() override { return m_decoder->length(); }
    int position() override { return m_decoder->position(); }

private:
    void account(const void* bytes, int count);
    void check();

    std::unique_ptr<DataSource> m_decoder;
    int64_t m_left; // bytes still to run through the CRC
    uint32_t m_expected;
    uint32_t m_crc = 0;
    bool m_checked = false;
};

} // namespace mirel
