#pragma once

// The ZIP archive reader.

#include <cstddef>
#include <vector>

#include "mirel/archive/ZipEntry.h"
#include "mirel/core/CountedRef.h"
#include "mirel/core/DataSource.h"

namespace mirel {

class DataInflater;

// Reads the member list of a ZIP archive by walking its local headers from
// the start, and opens members as decompressing sources.
//
// Every opened member reads through the one archive source and shares its
// read position: read one member (to its end, or abandon it) before opening
// the next. Opened members hold a share of the source, so it stays open while
// any of them lives, even after close().
class ZipFile {
public:
    // Each parses the archive at once and throws BaseError on failure.
    explicit ZipFile(DataSource* source);                   // takes ownership
    explicit ZipFile(DataSource& source);                   // borrows
    explicit ZipFile(const CountedRef<DataSource>& source); // shares
    ~ZipFile();
    ZipFile(const ZipFile&) = delete;
    ZipFile& operator=(const ZipFile&) = delete;

    // The first entry whose name equals name exactly; throws BaseError
    // "Zipped file not found" for a null name or no match. Of two members
    // with one name, the one stored later wins.
    ZipEntry* findEntry(const char* name) const;
    // The same entry, or null for a null name or no match.
    ZipEntry* lookup(const char* name) const;

    // A decompressing source over the member, owned by the returned reference.
    // Read to the member's end, it checks the data against the CRC-32 of the
    // header and throws BaseError "Zipped file corrupt: CRC-32 mismatch".
    CountedRef<DataSource> open(ZipEntry* entry);
    CountedRef<DataSource> open(const char* name) { return open(findEntry(name)); }
    // The same source as a plain pointer that the caller deletes.
    DataSource* openSource(ZipEntry* entry);

    void close();

    // The entry list runs from the last member of the archive to the first.
    ZipEntry* entries() const { return m_head; }
    int entryCount() const { return m_count; }

private:
    static constexpr size_t MinIndexSize = 16; // slots; a power of two

    void parse();
    void buildIndex();
    void freeEntries();

    ZipEntry* m_head = nullptr;
    int m_count = 0;
    CountedRef<DataSource> m_source;
    std::vector<ZipEntry*> m_index; // by name hash, linear probing; empty slots null
};

} // namespace mirel
