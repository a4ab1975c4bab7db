#include "mirel/archive/ZipFile.h"

#include <climits>
#include <cstring>

#include "mirel/archive/DataInflater.h"
#include "mirel/archive/ZipStoredSource.h"
#include "mirel/core/Error.h"

namespace mirel {

namespace {

constexpr uint32_t LocalHeaderSignature = 0x04034B50;
constexpr uint32_t CentralHeaderSignature = 0x02014B50;
constexpr uint32_t EndRecordSignature = 0x06054B50;
constexpr int LocalHeaderSize = 26;   // after the signature
constexpr int CentralHeaderSize = 42; // after the signature
constexpr int EndRecordSize = 18;     // after the signature
constexpr int DataDescriptorSize = 12; // CRC-32 and both sizes, no signature
constexpr uint16_t FlagDataDescriptor = 1 << 3;
constexpr uint32_t MethodStored = 0;

const char* const Corrupt = "ZIP file corrupt";

uint16_t le16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | p[1] << 8); }
uint32_t le32(const uint8_t* p) { return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24; }

// A block read that keeps asking until it has count bytes or the data ends.
bool readFully(DataSource& source, void* buffer, int count) {
    auto* out = static_cast<uint8_t*>(buffer);
    int have = 0;
    while (have < count) {
        int got = source.read(out + have, count - have);
        if (got <= 0) return false;
        have += got;
    }
    return true;
}

uint32_t readSignature(DataSource& source) {
    uint8_t bytes[4];
    if (!readFully(source, bytes, 4)) throw BaseError(Corrupt);
    return le32(bytes);
}

// Moves forward by a count that came from the file. A count the source's int
// offsets cannot hold is a corrupt archive (and must never turn into a step
// backwards, which would walk the same headers for ever).
void skipForward(DataSource& source, int64_t count) {
    if (count <= 0) return;
    if (count > INT_MAX - int64_t(source.position())) throw BaseError(Corrupt);
    source.skip(static_cast<int>(count));
}

} // namespace

ZipFile::ZipFile(DataSource* source) : m_source(source) { parse(); }

ZipFile::ZipFile(DataSource& source) : m_source(CountedRef<DataSource>::borrow(&source)) { parse(); }

ZipFile::ZipFile(const CountedRef<DataSource>& source) : m_source(source) { parse(); }

ZipFile::~ZipFile() { close(); }

void ZipFile::parse() {
    if (!m_source) throw BaseError("Can't read a ZIP file from a null data source");
    DataSource& source = *m_source;
    source.setByteOrder(LittleEndian);
    try {
        uint32_t signature = readSignature(source);
        while (signature == LocalHeaderSignature) {
            uint8_t header[LocalHeaderSize];
            if (!readFully(source, header, LocalHeaderSize)) throw BaseError(Corrupt);
            uint16_t flags = le16(header + 2);
            auto* entry = new ZipEntry;
            entry->m_method = le16(header + 4);
            entry->m_crc32 = le32(header + 10);
            entry->m_compressedSize = le32(header + 14);
            entry->m_uncompressedSize = le32(header + 18);
            entry->m_next = m_head;
            m_head = entry;
            m_count++;

            int nameLength = le16(header + 22);
            int extraLength = le16(header + 24);
            int kept = nameLength < ZipEntry::MaxName ? nameLength : ZipEntry::MaxName;
            if (!readFully(source, entry->m_name, kept)) throw BaseError(Corrupt);
            skipForward(source, nameLength - kept);
            skipForward(source, extraLength);
            entry->m_dataOffset = source.position();
            int64_t data = entry->m_compressedSize;
            if (flags & FlagDataDescriptor) data += DataDescriptorSize;
            skipForward(source, data);
            signature = readSignature(source);
        }
        while (signature == CentralHeaderSignature) {
            uint8_t header[CentralHeaderSize];
            if (!readFully(source, header, CentralHeaderSize)) throw BaseError(Corrupt);
            skipForward(source, int64_t(le16(header + 24)) + le16(header + 26) + le16(header + 28));
            signature = readSignature(source);
        }
        if (signature != EndRecordSignature) throw BaseError(Corrupt);
        uint8_t record[EndRecordSize];
        if (!readFully(source, record, EndRecordSize)) throw BaseError(Corrupt);
    } catch (...) {
        // The constructor throws, so the destructor will not run.
        freeEntries();
        m_source.release();
        throw;
    }
}

ZipEntry* ZipFile::findEntry(const char* name) const {
    if (name) {
        for (ZipEntry* entry = m_head; entry; entry = entry->m_next)
            if (std::strcmp(entry->m_name, name) == 0) return entry;
    }
    throw BaseError("Zipped file not found");
}

DataSource* ZipFile::openSource(ZipEntry* entry) {
    if (!entry) throw BaseError("Zipped file not found");
    if (!m_source) throw BaseError("Can't read a ZIP file from a null data source");
    m_source->seek(entry->m_dataOffset);
    // Members are deflated; stored ones (which zip writes for data that does
    // not shrink) are handed out as they are. Any other method is taken for
    // DEFLATE and fails there.
    if (entry->m_method == MethodStored) return new ZipStoredSource(m_source, entry->m_compressedSize);
    return new DataInflater(m_source, false);
}

CountedRef<DataSource> ZipFile::open(ZipEntry* entry) { return CountedRef<DataSource>(openSource(entry)); }

void ZipFile::close() {
    m_source.release();
    freeEntries();
}

void ZipFile::freeEntries() {
    while (m_head) {
        ZipEntry* next = m_head->m_next;
        delete m_head;
        m_head = next;
    }
    m_count = 0;
}

} // namespace mirel
