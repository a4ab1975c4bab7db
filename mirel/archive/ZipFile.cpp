// Walks a ZIP archive's headers into its member list and index, and opens members.

#include "mirel/archive/ZipFile.h"

#include <cstring>

#include "mirel/archive/DataInflater.h"
#include "mirel/archive/ZipHeaderReader.h"
#include "mirel/archive/ZipMemberSource.h"
#include "mirel/archive/ZipStoredSource.h"
#include "mirel/core/Error.h"
#include "mirel/core/ReadBytes.h"

namespace mirel {

namespace {

constexpr uint32_t LocalHeaderSignature = 0x04034B50;
constexpr uint32_t CentralHeaderSignature = 0x02014B50;
constexpr uint32_t EndRecordSignature = 0x06054B50;
constexpr int LocalHeaderSize = 26;    // after the signature
constexpr int CentralHeaderSize = 42;  // after the signature
constexpr int EndRecordSize = 18;      // after the signature
constexpr int DataDescriptorSize = 12; // CRC-32 and both sizes, no signature
constexpr uint16_t FlagDataDescriptor = 1 << 3;
constexpr uint32_t MethodStored = 0;

const char* const Corrupt = "ZIP file corrupt";

uint32_t readSignature(ZipHeaderReader& walk) {
    uint8_t bytes[4];
    if (!walk.read(bytes, 4)) throw BaseError(Corrupt);
    return little32(bytes);
}

// FNV-1a over the name up to its terminator, as strcmp compares it.
uint32_t nameHash(const char* name) {
    uint32_t h = 2166136261u;
    for (const char* p = name; *p; p++) h = (h ^ static_cast<uint8_t>(*p)) * 16777619u;
    return h;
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
        ZipHeaderReader walk(source);
        uint32_t signature = readSignature(walk);
        while (signature == LocalHeaderSignature) {
            uint8_t header[LocalHeaderSize];
            if (!walk.read(header, LocalHeaderSize)) throw BaseError(Corrupt);
            uint16_t flags = little16(header + 2);
            auto* entry = new ZipEntry;
            entry->m_method = little16(header + 4);
            entry->m_crc32 = little32(header + 10);
            entry->m_compressedSize = little32(header + 14);
            entry->m_uncompressedSize = little32(header + 18);
            entry->m_next = m_head;
            m_head = entry;
            m_count++;

            int nameLength = little16(header + 22);
            int extraLength = little16(header + 24);
            int kept = nameLength < ZipEntry::MaxName ? nameLength : ZipEntry::MaxName;
            if (!walk.read(entry->m_name, kept)) throw BaseError(Corrupt);
            walk.skip(nameLength - kept, Corrupt);
            walk.skip(extraLength, Corrupt);
            entry->m_dataOffset = walk.position();
            walk.skip(entry->m_compressedSize, Corrupt);
            if (flags & FlagDataDescriptor) {
                // The writer may have known the CRC only once the data were
                // written: the descriptor holds the one to check against.
                uint8_t descriptor[DataDescriptorSize];
                if (!walk.read(descriptor, DataDescriptorSize)) throw BaseError(Corrupt);
                entry->m_crc32 = little32(descriptor);
            }
            signature = readSignature(walk);
        }
        while (signature == CentralHeaderSignature) {
            uint8_t header[CentralHeaderSize];
            if (!walk.read(header, CentralHeaderSize)) throw BaseError(Corrupt);
            walk.skip(int64_t(little16(header + 24)) + little16(header + 26) + little16(header + 28), Corrupt);
            signature = readSignature(walk);
        }
        if (signature != EndRecordSignature) throw BaseError(Corrupt);
        uint8_t record[EndRecordSize];
        if (!walk.read(record, EndRecordSize)) throw BaseError(Corrupt);
        walk.finish();
        buildIndex();
    } catch (...) {
        // The constructor throws, so the destructor will not run.
        freeEntries();
        m_source.release();
        throw;
    }
}

// Open addressing over the entry list, filled from its head: of two entries
// with one name the slot keeps the one the list meets first, which is the
// one a walk from the head returns.
void ZipFile::buildIndex() {
    size_t size = MinIndexSize;
    while (size < 2 * static_cast<size_t>(m_count)) size *= 2;
    m_index.assign(size, nullptr);
    const size_t mask = size - 1;
    for (ZipEntry* entry = m_head; entry; entry = entry->m_next) {
        size_t at = nameHash(entry->m_name) & mask;
        while (m_index[at] && std::strcmp(m_index[at]->m_name, entry->m_name) != 0) at = (at + 1) & mask;
        if (!m_index[at]) m_index[at] = entry;
    }
}

ZipEntry* ZipFile::lookup(const char* name) const {
    if (!name || m_index.empty()) return nullptr;
    const size_t mask = m_index.size() - 1;
    for (size_t at = nameHash(name) & mask; m_index[at]; at = (at + 1) & mask)
        if (std::strcmp(m_index[at]->m_name, name) == 0) return m_index[at];
    return nullptr;
}

ZipEntry* ZipFile::findEntry(const char* name) const {
    ZipEntry* entry = lookup(name);
    if (!entry) throw BaseError("Zipped file not found");
    return entry;
}

DataSource* ZipFile::openSource(ZipEntry* entry) {
    if (!entry) throw BaseError("Zipped file not found");
    if (!m_source) throw BaseError("Can't read a ZIP file from a null data source");
    m_source->seek(entry->m_dataOffset);
    // Members are deflated; stored ones (which zip writes for data that does
    // not shrink) are handed out as they are. Any other method is taken for
    // DEFLATE and fails there.
    DataSource* decoder = nullptr;
    if (entry->m_method == MethodStored) decoder = new ZipStoredSource(m_source, entry->m_compressedSize);
    // The inflater reads its input in blocks: bounded by the member, a small
    // member costs a small read rather than a block of the archive behind it.
    else
        decoder =
            new DataInflater(CountedRef<DataSource>(new ZipStoredSource(m_source, entry->m_compressedSize)), false);
    return new ZipMemberSource(decoder, entry->m_uncompressedSize, entry->m_crc32);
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
    m_index.clear();
}

} // namespace mirel
