// The Windows file source: CreateFile, ReadFile and SetFilePointer.

#include "mirel/core/FileDataSource.h"

#include <windows.h>

#include "mirel/core/Win32Error.h"

namespace mirel {

namespace {

// Reads an existing file through one Win32 handle that the object owns from construction to
// destruction. The file position lives in that handle, so reads, seeks and skips all move the same
// place. Both reads return -1 at the end of the file, and failed calls throw. With no share bits
// set, others cannot open the file while the handle is open.
DWORD share_mode(int share) {
    DWORD mode = 0;
    if (share & FileDataSource::ShareRead) mode |= FILE_SHARE_READ;
    if (share & FileDataSource::ShareWrite) mode |= FILE_SHARE_WRITE;
    if (share & FileDataSource::ShareDelete) mode |= FILE_SHARE_DELETE;
    return mode;
}

} // namespace

FileDataSource::FileDataSource(const char* path, int share) {
    if (!path) throw FileNotFoundError(nullptr);
    HANDLE file = CreateFileA(path, GENERIC_READ, share_mode(share), nullptr, OPEN_EXISTING, 0, nullptr);
    // CreateFile reports failure with this value, not with null. Throwing here leaves no handle to
    // close, as the destructor does not run for a half-built object.
    if (file == INVALID_HANDLE_VALUE) throw FileNotFoundError(path);
    m_handle = file;
}

FileDataSource::~FileDataSource() {
    if (m_handle) CloseHandle(m_handle);
}

// Pipes and consoles are other file types, so they report false.
bool FileDataSource::canSeek() { return GetFileType(m_handle) == FILE_TYPE_DISK; }

int FileDataSource::read() {
    unsigned char byte;
    DWORD got = 0;
    if (!ReadFile(m_handle, &byte, 1, &got, nullptr)) throw Win32Error("Reading file");
    // A successful read of no bytes means the end. The byte is unsigned, so 0xFF returns 255 and
    // cannot be mistaken for -1.
    return got == 0 ? -1 : byte;
}

int FileDataSource::read(void* buffer, int count) {
    // A negative count would become a huge unsigned one.
    if (count <= 0) return count;
    DWORD got = 0;
    if (!ReadFile(m_handle, buffer, static_cast<DWORD>(count), &got, nullptr)) throw Win32Error("Reading file");
    return got == 0 ? -1 : static_cast<int>(got);
}

void FileDataSource::seek(int offset) {
    if (SetFilePointer(m_handle, offset, nullptr, FILE_BEGIN) == INVALID_SET_FILE_POINTER)
        throw Win32Error("Seeking in file");
}

void FileDataSource::skip(int delta) {
    if (SetFilePointer(m_handle, delta, nullptr, FILE_CURRENT) == INVALID_SET_FILE_POINTER)
        throw Win32Error("Seeking in file");
}

int FileDataSource::length() {
    DWORD size = GetFileSize(m_handle, nullptr);
    // INVALID_FILE_SIZE is also the low half of a large file's size: only the
    // error code tells a failure.
    if (size == INVALID_FILE_SIZE && GetLastError() != NO_ERROR) throw Win32Error("Querying file length");
    return static_cast<int>(size);
}

int FileDataSource::position() {
    // Moving by zero from the current place changes nothing and returns the position.
    DWORD at = SetFilePointer(m_handle, 0, nullptr, FILE_CURRENT);
    if (at == INVALID_SET_FILE_POINTER) throw Win32Error("Querying file position");
    return static_cast<int>(at);
}

} // namespace mirel
