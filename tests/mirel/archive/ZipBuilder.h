/*
 * Each added member is appended at once to one growing byte buffer as local header, name, payload
 * and optional descriptor, while a record of the same values is kept aside. Finishing replays
 * those records as the central directory, adds the end record and returns a copy of the buffer.
 * Neither the buffer nor the records are cleared, so finish once, after the last member.
 */
#pragma once

// Writes small ZIP archives by hand, for the layouts the real tools do not
// produce on request (long names, duplicates, data descriptors, damage).

#include <cstdint>
#include <string>
#include <vector>

#include <zlib.h>

#include "tests/mirel/archive/ArchiveFixtures.h"

namespace testarchive {

struct ZipMember {
    std::string name;
    std::vector<uint8_t> data;
    bool descriptor = false; // flag bit 3, sizes also in the local header
    uint16_t method = 8;     // 8 deflated, 0 stored
};

class ZipBuilder {
public:
    void member(const ZipMember& m) {
        // Window bits of -15 give raw deflate without a zlib header or trailer, as ZIP expects; a
        // method other than 8 stores the data unchanged.
        std::vector<uint8_t> payload = m.method == 8 ? zlibDeflate(m.data, 6, -15, Z_DEFAULT_STRATEGY) : m.data;
        uint32_t crc = uint32_t(crc32(0, m.data.data(), uInt(m.data.size())));
        // Built before the header is written, because the current buffer size is this member's
        // offset: 0 for the first one.
        Central c{m.name,
                  uint16_t(m.descriptor ? 8 : 0),
                  m.method,
                  crc,
                  uint32_t(payload.size()),
                  uint32_t(m.data.size()),
                  uint32_t(bytes.size())};
        // The fixed part takes 30 bytes, with the CRC at offset 14 and the sizes at 18 and 22;
        // tests patch these positions.
        u32(0x04034B50);
        u16(20);
        u16(c.flags);
        u16(c.method);
        u32(0); // time, date
        u32(crc);
        u32(c.compressed);
        u32(c.uncompressed);
        u16(uint16_t(m.name.size()));
        u16(0);
        raw(m.name);
        bytes.insert(bytes.end(), payload.begin(), payload.end());
        // No signature precedes the descriptor, so its CRC starts right behind the payload.
        if (m.descriptor) {
            u32(crc);
            u32(c.compressed);
            u32(c.uncompressed);
        }
        m_central.push_back(c);
    }
    // Central directory and end record.
    std::vector<uint8_t> finish(bool centralDirectory = true) {
        uint32_t start = uint32_t(bytes.size());
        if (centralDirectory) {
            for (const Central& c : m_central) {
                u32(0x02014B50);
                u16(20);
                u16(20);
                u16(c.flags);
                u16(c.method);
                u32(0);
                u32(c.crc);
                u32(c.compressed);
                u32(c.uncompressed);
                u16(uint16_t(c.name.size()));
                u16(0);
                u16(0);
                u16(0);
                u16(0);
                u32(0);
                u32(c.offset);
                raw(c.name);
            }
        }
        // Zero when the directory is left out, though the counts below still include every member.
        uint32_t size = uint32_t(bytes.size()) - start;
        u32(0x06054B50);
        u16(0);
        u16(0);
        u16(uint16_t(m_central.size()));
        u16(uint16_t(m_central.size()));
        u32(size);
        u32(start);
        u16(0);
        return bytes;
    }

    // Low byte first, so 0x04034B50 comes out as 50 4B 03 04.
    void u16(uint16_t v) {
        bytes.push_back(uint8_t(v));
        bytes.push_back(uint8_t(v >> 8));
    }
    void u32(uint32_t v) {
        u16(uint16_t(v));
        u16(uint16_t(v >> 16));
    }
    void raw(const std::string& s) { bytes.insert(bytes.end(), s.begin(), s.end()); }

    std::vector<uint8_t> bytes;

private:
    struct Central {
        std::string name;
        uint16_t flags, method;
        uint32_t crc, compressed, uncompressed, offset;
    };
    std::vector<Central> m_central;
};

} // namespace testarchive
