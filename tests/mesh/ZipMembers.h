#pragma once

// The members of a ZIP archive read whole with libzip, so that the mesh tests
// see every mesh of data.zip without going through the game's own reader.

#include <zip.h>

#include <cstdint>
#include <string>
#include <vector>

struct ZipMember {
    std::string name;
    std::vector<uint8_t> bytes;
};

// Members whose names start with prefix and end with suffix; empty when the
// archive cannot be opened.
inline std::vector<ZipMember> zip_members(const std::string& path, const std::string& prefix,
                                          const std::string& suffix) {
    std::vector<ZipMember> out;
    int error = 0;
    zip_t* archive = zip_open(path.c_str(), ZIP_RDONLY, &error);
    if (!archive) return out;
    zip_int64_t count = zip_get_num_entries(archive, 0);
    for (zip_int64_t i = 0; i < count; i++) {
        const char* name = zip_get_name(archive, static_cast<zip_uint64_t>(i), 0);
        if (!name) continue;
        std::string n = name;
        if (n.size() < prefix.size() + suffix.size() || n.compare(0, prefix.size(), prefix) != 0 ||
            n.compare(n.size() - suffix.size(), suffix.size(), suffix) != 0)
            continue;
        zip_stat_t st;
        if (zip_stat_index(archive, static_cast<zip_uint64_t>(i), 0, &st) != 0) continue;
        zip_file_t* f = zip_fopen_index(archive, static_cast<zip_uint64_t>(i), 0);
        if (!f) continue;
        ZipMember m{n, std::vector<uint8_t>(static_cast<size_t>(st.size))};
        zip_int64_t got = zip_fread(f, m.bytes.data(), st.size);
        zip_fclose(f);
        if (got == static_cast<zip_int64_t>(st.size)) out.push_back(std::move(m));
    }
    zip_close(archive);
    return out;
}
