#pragma once

// A source over a file range mapped into memory.

#include <cstddef>
#include <cstdint>

#include "mirel/core/DataSource.h"

namespace mirel {

class FileDataSource;
class MemoryDataSource;

// A file range mapped read-only into memory and read like a memory block.
// The offset goes to mmap unchanged, so it must be page aligned. A range that
// is not inside the file fails with the mapping error before anything is mapped.
class MappedFileDataSource : public DataSource {
public:
    // offset -1 means 0; length 0 means to the end of the file.
    explicit MappedFileDataSource(const char* path, int offset = -1, int length = 0);
    explicit MappedFileDataSource(FileDataSource& file, int offset = -1, int length = 0);
    ~MappedFileDataSource() override;
    MappedFileDataSource(const MappedFileDataSource&) = delete;
    MappedFileDataSource& operator=(const MappedFileDataSource&) = delete;

    bool canSeek() override { return true; }
    int read() override;
    int read(void* buffer, int count) override;
    void seek(int offset) override;
    void skip(int delta) override;
    int length() override;
    int position() override;

    const uint8_t* data() const { return m_data; }

private:
    void map(int offset, int length);
    void unmap();
    [[noreturn]] void fail(int error);

    MemoryDataSource* m_inner = nullptr;
    int m_fd = -1;
    void* m_mapping = nullptr;
    size_t m_mappingLength = 0;
    const uint8_t* m_data = nullptr;
};

} // namespace mirel
