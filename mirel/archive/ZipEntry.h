#pragma once

// One ZIP member as its local header describes it.

#include <cstdint>

namespace mirel {

// One member of a ZIP archive, as its local header describes it.
class ZipEntry {
public:
    static constexpr int MaxName = 255; // characters kept of a longer name

    int dataOffset() const { return m_dataOffset; }
    uint32_t compressedSize() const { return m_compressedSize; }
    uint32_t uncompressedSize() const { return m_uncompressedSize; }
    uint32_t crc32() const { return m_crc32; } // of the uncompressed data; checked when read to the end
    uint32_t method() const { return m_method; }
    const char* name() const { return m_name; }
    ZipEntry* next() const { return m_next; }

private:
    friend class ZipFile;

    int m_dataOffset = 0; // source position of the first compressed byte
    uint32_t m_compressedSize = 0;
    uint32_t m_uncompressedSize = 0;
    uint32_t m_crc32 = 0;
    uint32_t m_method = 0;
    ZipEntry* m_next = nullptr;
    char m_name[MaxName + 1] = {};
};

} // namespace mirel
