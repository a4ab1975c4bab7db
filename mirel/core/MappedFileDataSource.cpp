// Mapping a file range with mmap and reading it as memory.

#include "mirel/core/MappedFileDataSource.h"

#include <errno.h>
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
    struct stat info;
    if (::fstat(m_fd, &info) < 0) fail(errno);
    // Pages past the end of the file map without complaint but end the
    // process with a bus error when read, so the range must lie inside it.
    long long size = info.st_size;
    long long wanted = length == 0 ? size - offset : length;
    if (offset > size || wanted < 0 || wanted > size - offset) fail(EINVAL);
    if (wanted > 0) {
        void* at = ::mmap(nullptr, static_cast<size_t>(wanted), PROT_READ, MAP_PRIVATE, m_fd, offset);
        if (at == MAP_FAILED) fail(errno);
        m_mapping = at;
        m_mappingLength = static_cast<size_t>(wanted);
        m_data = static_cast<const uint8_t*>(at);
    }
    // An empty range (an empty file mapped whole) maps nothing and reads as
    // end of data; mmap itself refuses a length of 0.
    m_inner = new MemoryDataSource(m_data, static_cast<int>(wanted), false);
}

void MappedFileDataSource::fail(int error) {
    PosixError failure(error, "Mapping file into memory failed");
    unmap();
    throw failure;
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
