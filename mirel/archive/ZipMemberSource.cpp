// Runs a member's bytes through CRC-32 as they are read and checks it at the member's end.

#include "mirel/archive/ZipMemberSource.h"

#include "mirel/archive/Crc32.h"
#include "mirel/core/Error.h"

namespace mirel {

// Both reads hand the decoder's bytes to account(), which counts m_left down and calls check() at
// zero; a decoder that ends sooner reaches check() from the read itself.
ZipMemberSource::ZipMemberSource(DataSource* decoder, uint32_t size, uint32_t crc)
    : m_decoder(decoder), m_left(size), m_expected(crc) {}

int ZipMemberSource::read() {
    int byte = m_decoder->read();
    if (byte < 0) {
        check();
        return byte;
    }
    uint8_t b = static_cast<uint8_t>(byte);
    account(&b, 1);
    return byte;
}

int ZipMemberSource::read(void* buffer, int count) {
    if (count <= 0) return count;
    int got = m_decoder->read(buffer, count);
    if (got <= 0) {
        check();
        return got;
    }
    account(buffer, got);
    return got;
}

void ZipMemberSource::account(const void* bytes, int count) {
    if (m_checked) return;
    // With 10 bytes left and 16 delivered, the first 10 are summed, yet the caller still gets all
    // 16.
    int64_t n = count < m_left ? count : m_left;
    m_crc = crc32(m_crc, bytes, static_cast<size_t>(n));
    m_left -= n;
    if (m_left == 0) check();
}

void ZipMemberSource::check() {
    if (m_checked) return;
    // Set before the comparison, so it stays set when the throw leaves and account() ignores later
    // bytes.
    m_checked = true;
    if (m_crc != m_expected) throw BaseError("Zipped file corrupt: CRC-32 mismatch");
}

} // namespace mirel
