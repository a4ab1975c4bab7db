#pragma once

// The mixed corpus the archive benchmarks decode: text, machine code and
// image data in about equal measure, taken from files every Debian machine
// has (headers, licences, programs) and a synthetic photo-like picture.

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

namespace benchcorpus {

inline void appendFiles(std::vector<uint8_t>& out, const std::vector<std::string>& roots, size_t limit,
                        bool (*accept)(const std::filesystem::path&)) {
    std::vector<std::filesystem::path> files;
    for (const std::string& root : roots) {
        std::error_code ec;
        for (auto it = std::filesystem::recursive_directory_iterator(root, ec);
             !ec && it != std::filesystem::recursive_directory_iterator(); it.increment(ec)) {
            if (it->is_regular_file(ec) && accept(it->path())) files.push_back(it->path());
        }
    }
    std::sort(files.begin(), files.end());
    const size_t start = out.size();
    std::vector<uint8_t> buffer(1 << 16);
    for (const auto& file : files) {
        if (out.size() - start >= limit) break;
        FILE* f = std::fopen(file.c_str(), "rb");
        if (!f) continue;
        size_t n;
        while ((n = std::fread(buffer.data(), 1, buffer.size(), f)) > 0 && out.size() - start < limit)
            out.insert(out.end(), buffer.begin(), buffer.begin() + long(std::min(n, limit - (out.size() - start))));
        std::fclose(f);
    }
}

// A smooth picture with sensor-like noise, 3 bytes per pixel.
inline void appendPicture(std::vector<uint8_t>& out, size_t bytes) {
    uint32_t x = 2463534242u;
    const int width = 1024;
    for (size_t i = 0; i < bytes / 3; i++) {
        int px = int(i % width), py = int(i / width);
        x ^= x << 13;
        x ^= x >> 17;
        x ^= x << 5;
        int noise = int(x & 7) - 3;
        out.push_back(uint8_t(std::clamp((px * 255) / width + noise, 0, 255)));
        out.push_back(uint8_t(std::clamp((py * 7) % 256 + noise, 0, 255)));
        out.push_back(uint8_t(std::clamp(((px ^ py) & 0x3F) * 2 + 64 + noise, 0, 255)));
    }
}

inline std::vector<uint8_t> mixedCorpus(size_t size) {
    const size_t third = size / 3;
    std::vector<uint8_t> out;
    out.reserve(size);
    appendFiles(out, {"/usr/include", "/usr/share/common-licenses"}, third, [](const std::filesystem::path& p) {
        std::string e = p.extension().string();
        return e == ".h" || e == ".hpp" || e.empty();
    });
    appendFiles(out, {"/usr/bin", "/usr/lib/x86_64-linux-gnu"}, third,
                [](const std::filesystem::path& p) { return p.extension().string() != ".a"; });
    // Whatever the machine lacks is made up with more picture.
    appendPicture(out, size - out.size());
    out.resize(size, 0);
    return out;
}

} // namespace benchcorpus
