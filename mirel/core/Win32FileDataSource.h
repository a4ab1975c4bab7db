#pragma once

// The Windows build's file source.

#include "mirel/core/DataSource.h"

namespace mirel {

// Reads a file through the Win32 calls. A file that cannot be opened throws
// FileNotFoundError, whatever the reason; failed reads, seeks and position
// queries throw Win32Error with the failing call's system text.
class FileDataSource : public DataSource {
public:
    // Bits of the share flags: what others may do with the file while it is open.
    enum : int { ShareRead = 1, ShareWrite = 2, ShareDelete = 4 };

    explicit FileDataSource(const char* path, int share = 0);
    ~FileDataSource() override;
    FileDataSource(const FileDataSource&) = delete;
    FileDataSource& operator=(const FileDataSource&) = delete;

    bool canSeek() override;
    int read() override;
    int read(void* buffer, int count) override;
    void seek(int offset) override;
    void skip(int delta) override;
    int length() override;
    int position() override;

private:
    void* m_handle = nullptr; // HANDLE
};

} // namespace mirel
