#pragma once

// Writes the generated members as one reproducible ZIP archive.

#include <cstdint>
#include <string>
#include <vector>

namespace datagen {

// Collects members in memory and writes them as one ZIP archive: every member
// DEFLATE-compressed, sizes in the local headers, one fixed modification time
// and fixed attributes, in the order added, so equal contents give equal bytes.
class ZipWriter {
public:
    void add(const std::string& name, std::vector<uint8_t> bytes);
    size_t member_count() const { return members_.size(); }
    // Builds the archive image; throws GeneratorError if libzip fails.
    std::vector<uint8_t> build() const;
    // Writes build() to `path`, replacing it; throws GeneratorError on failure.
    void write(const std::string& path) const;

private:
    struct Member {
        std::string name;
        std::vector<uint8_t> bytes;
    };
    std::vector<Member> members_;
};

// Writes bytes to `path`, replacing it; throws GeneratorError on failure.
void write_file(const std::string& path, const std::vector<uint8_t>& bytes);

} // namespace datagen
