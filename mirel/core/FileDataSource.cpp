// Opening, reading, seeking and sizing a file source through the POSIX calls.

#include "mirel/core/FileDataSource.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "mirel/core/Error.h"

namespace mirel {

// Reads through a descriptor opened here and closed by the destructor, without buffering. Reads,
// seeks and skips all move the kernel's file offset, which position queries, so they can be mixed
// freely.
FileDataSource::FileDataSource(const char* path) {
    if (!path) throw FileOpenError("<unnamed>");
    m_fd = ::open(path, O_RDONLY);
    if (m_fd < 0) {
        m_fd = 0;
        throw FileOpenError(path);
    }
}

FileDataSource::~FileDataSource() {
    if (m_fd > 0) ::close(m_fd);
}

int FileDataSource::read() {
    unsigned char byte;
    ssize_t n = ::read(m_fd, &byte, 1);
    if (n < 0) throw PosixError("Reading file");
    // A return of 0 from the system call is the end of the file; it becomes -1 because 0 is also a
    // valid byte value.
    return n == 0 ? -1 : byte;
}

int FileDataSource::read(void* buffer, int count) {
    if (count <= 0) return count;
    ssize_t n = ::read(m_fd, buffer, static_cast<size_t>(count));
    if (n < 0) throw PosixError("Reading file");
    // A short read is passed on as it is; readFully is the loop that collects a whole block.
    return n == 0 ? -1 : static_cast<int>(n);
}

void FileDataSource::seek(int offset) {
    if (::lseek(m_fd, offset, SEEK_SET) < 0) throw PosixError("Seeking in file");
}

void FileDataSource::skip(int delta) {
    if (::lseek(m_fd, delta, SEEK_CUR) < 0) throw PosixError("Seeking in file");
}

int FileDataSource::length() {
    struct stat info;
    // fstat gives the size without moving the read offset, as seeking to the end would.
    if (::fstat(m_fd, &info) < 0) throw PosixError("Querying file length");
    return static_cast<int>(info.st_size);
}

int FileDataSource::position() {
    off_t at = ::lseek(m_fd, 0, SEEK_CUR);
    if (at < 0) throw PosixError("Querying file position");
    return static_cast<int>(at);
}

} // namespace mirel
