// Copies the build's data.zip and deletes one member from the copy with libzip.

#include "tests/sim/TrimmedArchive.h"

#include <sys/stat.h>
#include <unistd.h>
#include <zip.h>

#include <cerrno>
#include <cstdio>
#include <fstream>

#include <gtest/gtest.h>

namespace {

bool copy_file(const std::string& from, const std::string& to) {
    std::ifstream in(from, std::ios::binary);
    std::ofstream out(to, std::ios::binary | std::ios::trunc);
    out << in.rdbuf();
    return in && out;
}

bool delete_member(const std::string& path, const std::string& member) {
    int error = 0;
    zip_t* archive = zip_open(path.c_str(), 0, &error);
    if (!archive) return false;
    const zip_int64_t index = zip_name_locate(archive, member.c_str(), 0);
    const bool deleted = index >= 0 && zip_delete(archive, static_cast<zip_uint64_t>(index)) == 0;
    if (zip_close(archive) != 0) {
        zip_discard(archive);
        return false;
    }
    return deleted;
}

} // namespace

// Named for the process: other test programs, of this build or another, may
// trim their own copies at the same time.
TrimmedArchive::TrimmedArchive(const std::string& member)
    : m_folder(::testing::TempDir() + "frimble-trimmed-" + std::to_string(getpid())) {
    if (mkdir(m_folder.c_str(), 0755) != 0 && errno != EEXIST) return;
    m_ok = copy_file(FRIMBLE_BUILD_DIR "/data.zip", path()) && delete_member(path(), member);
}

TrimmedArchive::~TrimmedArchive() {
    std::remove(path().c_str());
    rmdir(m_folder.c_str());
}
