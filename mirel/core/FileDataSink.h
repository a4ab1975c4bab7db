#pragma once

// A sink that writes a file.

#include "mirel/core/DataSink.h"

namespace mirel {

// Writes a file through the POSIX calls.
class FileDataSink : public DataSink {
public:
    enum : int {
        Overwrite = 0, // from offset 0 over what is there, without shortening the file
        Append = 1,
        CreateNew = 2, // the file must not exist yet
    };

    FileDataSink(const char* path, int mode);
    ~FileDataSink() override;
    FileDataSink(const FileDataSink&) = delete;
    FileDataSink& operator=(const FileDataSink&) = delete;

    int write(uint8_t byte) override;
    int write(const void* buffer, int count) override;
    int position() override;

private:
    int m_fd = 0;
};

} // namespace mirel
