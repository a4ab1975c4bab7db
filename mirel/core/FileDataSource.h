#pragma once

// A source that reads a file.

#ifdef _WIN32
// Windows reads its files through the Win32 calls instead.
#include "mirel/core/Win32FileDataSource.h"
#else

#include "mirel/core/DataSource.h"

namespace mirel {

// Reads a file through the POSIX calls. Failures throw PosixError with the
// failing call's errno; a file that cannot be opened throws FileOpenError.
class FileDataSource : public DataSource {
public:
    explicit FileDataSource(const char* path);
    ~FileDataSource() override;
    FileDataSource(const FileDataSource&) = delete;
    FileDataSource& operator=(const FileDataSource&) = delete;

    bool canSeek() override { return true; }
    int read() override;
    int read(void* buffer, int count) override;
    void seek(int offset) override;
    void skip(int delta) override;
    int length() override;
    int position() override;

    int descriptor() const { return m_fd; }

private:
    int m_fd = 0;
};

} // namespace mirel

#endif
