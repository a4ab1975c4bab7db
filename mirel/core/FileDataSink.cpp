// Opening, writing and positioning a file sink through the POSIX calls.

#include "mirel/core/FileDataSink.h"

#include <fcntl.h>
#include <unistd.h>

#include "mirel/core/Error.h"

namespace mirel {

namespace {
// Writes through a descriptor held from construction to destruction, with no buffer in between, so
// a byte write costs one system call. The kernel's file offset is the only position kept: writes
// advance it and position queries it. Failing calls surface as exceptions.
constexpr mode_t NewFilePermissions = 0640; // rw-r-----
}

FileDataSink::FileDataSink(const char* path, int mode) {
    if (!path) throw FileOpenError("<unnamed>");
    int flags = O_WRONLY | O_CREAT;
    // Together with O_CREAT this makes open itself fail if the path exists, leaving no gap between
    // a check and the creation.
    if (mode == CreateNew) flags |= O_EXCL;
    m_fd = ::open(path, flags, NewFilePermissions);
    if (m_fd < 0) {
        m_fd = 0;
        throw FileOpenError(path);
    }
    if (mode == Append && ::lseek(m_fd, 0, SEEK_END) < 0) {
        // The error is built before close can change errno. The close is needed here because a
        // throwing constructor never reaches the destructor.
        FileOpenError error(path);
        ::close(m_fd);
        m_fd = 0;
        throw error;
    }
}

FileDataSink::~FileDataSink() {
    if (m_fd > 0) ::close(m_fd);
}

int FileDataSink::write(uint8_t byte) {
    ssize_t n = ::write(m_fd, &byte, 1);
    if (n < 0) throw PosixError("Writing to file");
    return static_cast<int>(n);
}

int FileDataSink::write(const void* buffer, int count) {
    if (count <= 0) return 0;
    ssize_t n = ::write(m_fd, buffer, static_cast<size_t>(count));
    if (n < 0) throw PosixError("Writing to file");
    // This can be less than count; the rest is left to the caller.
    return static_cast<int>(n);
}

int FileDataSink::position() {
    off_t at = ::lseek(m_fd, 0, SEEK_CUR);
    if (at < 0) throw PosixError("Getting file position");
    return static_cast<int>(at);
}

} // namespace mirel
