// Copies the build's data.zip and deletes one member from the copy with libzip.

#include "tests/sim/TrimmedArchive.h"

#include <zip.h>

#include <fstream>

#include <gtest/gtest.h>

std::string archive_without(const std::string& member) {
    std::string name = member;
    for (char& c : name)
        if (c == '/' || c == '.') c = '_';
    const std::string path = ::testing::TempDir() + "data-without-" + name + ".zip";
    {
        std::ifstream in(FRIMBLE_BUILD_DIR "/data.zip", std::ios::binary);
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        out << in.rdbuf();
        if (!in || !out) return std::string();
    }
    int error = 0;
    zip_t* archive = zip_open(path.c_str(), 0, &error);
    if (!archive) return std::string();
    const zip_int64_t index = zip_name_locate(archive, member.c_str(), 0);
    const bool deleted = index >= 0 && zip_delete(archive, static_cast<zip_uint64_t>(index)) == 0;
    if (zip_close(archive) != 0) {
        zip_discard(archive);
        return std::string();
    }
    return deleted ? path : std::string();
}
