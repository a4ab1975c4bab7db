/*
 * Opens or duplicates a descriptor, maps the requested range and hands the mapped bytes to an
 * inner MemoryDataSource that answers the reads and seeks. Both constructors go through map(), and
 * unmap() undoes whatever has been set up so far, so it serves the destructor and the failure
 * paths alike. Positions and lengths are relative to the mapped range, not to the file.
 */
#include "mirel/core/MappedFileDataSource.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include "mirel/core/Error.h"
#include "mirel/core/FileDataSource.h"
#include "mirel/core/MemoryDataSource.h"

namespace mirel {

MappedFileDataSource::MappedFileDataSource(const char* path, int offset, int length) {
    if (!path) throw FileOpenError("<unnamed>");
    m_fd = ::open(path, O_RDONLY);
    if (m_fd < 0) throw FileOpenError(path);
    map(offset, length);
}

MappedFileDataSource::MappedFileDataSource(FileDataSource& file, int offset, int length) {
    // dup gives this object a descriptor of its own, so closing it in unmap() leaves the one in
    // file open.
    m_fd = ::dup(file.descriptor());
    if (m_fd < 0) throw FileOpenError("<unnamed>");
    map(offset, length);
}

MappedFileDataSource::~MappedFileDataSource() { unmap(); }

void MappedFileDataSource::map(int offset, int length) {
    if (offset < 0) offset = 0;
    if (length == 0) {
        struct stat info;
        if (::fstat(m_fd, &info) < 0) {
            PosixError error("Mapping file into memory failed");
            // A constructor that throws gets no destructor call, so the descriptor is released
            // here. The error object is built first because close may change errno.
            unmap();
            throw error;
        }
        length = static_cast<int>(info.st_size - offset);
    }
    if (length > 0) {
        void* at = ::mmap(nullptr, static_cast<size_t>(length), PROT_READ, MAP_PRIVATE, m_fd, offset);
        if (at == MAP_FAILED) {
            PosixError error("Mapping file into memory failed");
            unmap();
            throw error;
        }
        m_mapping = at;
        m_mappingLength = static_cast<size_t>(length);
        m_data = static_cast<const uint8_t*>(at);
    } else {
        length = 0; // an empty file maps nothing and reads as end of data
    }
    // The inner source must not own the bytes: they go back through munmap, not delete[].
    m_inner = new MemoryDataSource(m_data, length, false);
}

void MappedFileDataSource::unmap() {
    delete m_inner;
    m_inner = nullptr;
    if (m_mapping) ::munmap(m_mapping, m_mappingLength);
    m_mapping = nullptr;
    if (m_fd >= 0) ::close(m_fd);
    m_fd = -1;
}

int MappedFileDataSource::read() { return m_inner->read(); }
int MappedFileDataSource::read(void* buffer, int count) { return m_inner->read(buffer, count); }
void MappedFileDataSource::seek(int offset) { m_inner->seek(offset); }
void MappedFileDataSource::skip(int delta) { m_inner->skip(delta); }
int MappedFileDataSource::length() { return m_inner->length(); }
int MappedFileDataSource::position() { return m_inner->position(); }

} // namespace mirel
