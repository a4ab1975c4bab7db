#pragma once

// DEFLATE streams of real kinds for the inflate benchmark: the members of the
// gzip files under /usr/share/doc, the image data of the PNG files under
// /usr/share, and the same documentation re-deflated with fixed codes only
// and as stored blocks. Where the machine has none, generated streams of the
// same sizes stand in.

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include <zlib.h>

#include "bench/archive/BenchCorpus.h"

namespace realstreams {

struct Stream {
    std::vector<uint8_t> compressed; // raw DEFLATE, or zlib-wrapped when zlib is set
    std::vector<uint8_t> original;
    bool zlib = false;
};

struct StreamSet {
    std::string name;
    std::string origin; // where the streams came from, for the report
    std::vector<Stream> streams;
    size_t originalBytes() const {
        size_t n = 0;
        for (const Stream& s : streams) n += s.original.size();
        return n;
    }
    size_t largestOriginal() const {
        size_t n = 0;
        for (const Stream& s : streams) n = std::max(n, s.original.size());
        return n;
    }
};

inline std::vector<uint8_t> readFile(const std::filesystem::path& path) {
    std::vector<uint8_t> out;
    FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) return out;
    uint8_t buffer[65536];
    size_t n;
    while ((n = std::fread(buffer, 1, sizeof buffer, f)) > 0) out.insert(out.end(), buffer, buffer + n);
    std::fclose(f);
    return out;
}

inline std::vector<std::filesystem::path> filesUnder(const char* root, const char* extension, size_t limit) {
    std::vector<std::filesystem::path> files;
    std::error_code ec;
    for (auto it = std::filesystem::recursive_directory_iterator(root, ec);
         !ec && it != std::filesystem::recursive_directory_iterator(); it.increment(ec)) {
        if (!it->is_symlink(ec) && it->is_regular_file(ec) && it->path().extension() == extension)
            files.push_back(it->path());
    }
    std::sort(files.begin(), files.end());
    if (files.size() > limit) {
        // An even spread over the sorted list rather than its first folders.
        std::vector<std::filesystem::path> spread;
        for (size_t i = 0; i < limit; i++) spread.push_back(files[i * files.size() / limit]);
        files.swap(spread);
    }
    return files;
}

// zlib inflate of a whole stream; windowBits as inflateInit2 takes them.
inline bool zlibInflate(const uint8_t* in, size_t size, int windowBits, std::vector<uint8_t>& out) {
    z_stream z{};
    if (inflateInit2(&z, windowBits) != Z_OK) return false;
    out.clear();
    uint8_t buffer[65536];
    z.next_in = const_cast<Bytef*>(in);
    z.avail_in = uInt(size);
    int rc = Z_OK;
    while (rc == Z_OK) {
        z.next_out = buffer;
        z.avail_out = sizeof buffer;
        rc = inflate(&z, Z_NO_FLUSH);
        out.insert(out.end(), buffer, buffer + (sizeof buffer - z.avail_out));
    }
    inflateEnd(&z);
    return rc == Z_STREAM_END;
}

inline std::vector<uint8_t> deflateRaw(const std::vector<uint8_t>& in, int level, int strategy) {
    z_stream z{};
    deflateInit2(&z, level, Z_DEFLATED, -15, 8, strategy);
    std::vector<uint8_t> out(deflateBound(&z, uLong(in.size())) + 16);
    z.next_in = const_cast<Bytef*>(in.data());
    z.avail_in = uInt(in.size());
    z.next_out = out.data();
    z.avail_out = uInt(out.size());
    deflate(&z, Z_FINISH);
    out.resize(z.total_out);
    deflateEnd(&z);
    return out;
}

// The raw DEFLATE data of a gzip member: behind the header's optional fields.
inline bool gzipPayload(const std::vector<uint8_t>& file, size_t& start) {
    if (file.size() < 18 || file[0] != 0x1F || file[1] != 0x8B || file[2] != 8) return false;
    const int flags = file[3];
    size_t at = 10;
    if (flags & 4) at += 2 + size_t(file[at] | file[at + 1] << 8);
    if (flags & 8)
        while (at < file.size() && file[at++]) {}
    if (flags & 16)
        while (at < file.size() && file[at++]) {}
    if (flags & 2) at += 2;
    if (at >= file.size()) return false;
    start = at;
    return true;
}

inline StreamSet documentation(size_t limit) {
    StreamSet set{"doc", "gzip members under /usr/share/doc", {}};
    for (const auto& path : filesUnder("/usr/share/doc", ".gz", limit)) {
        std::vector<uint8_t> file = readFile(path);
        size_t start = 0;
        if (!gzipPayload(file, start)) continue;
        Stream s;
        if (!zlibInflate(file.data() + start, file.size() - start, -15, s.original)) continue;
        // zlib stops at the stream's end: trailer and any later member are cut.
        s.compressed.assign(file.begin() + long(start), file.end() - 8);
        set.streams.push_back(std::move(s));
    }
    if (set.streams.empty()) {
        set.origin = "generated (no /usr/share/doc gzip files)";
        std::vector<uint8_t> corpus = benchcorpus::mixedCorpus(8 << 20);
        size_t at = 0;
        for (size_t size = 300; at + size <= corpus.size() && set.streams.size() < limit; size = size * 5 / 4 + 100) {
            Stream s;
            s.original.assign(corpus.begin() + long(at), corpus.begin() + long(at + size));
            s.compressed = deflateRaw(s.original, 9, Z_DEFAULT_STRATEGY);
            set.streams.push_back(std::move(s));
            at += size;
            if (size > (1 << 20)) size = 300;
        }
    }
    return set;
}

// The documentation streams of one size band.
inline StreamSet sizeBand(const StreamSet& all, const char* name, size_t low, size_t high) {
    StreamSet set{name, all.origin, {}};
    for (const Stream& s : all.streams)
        if (s.original.size() >= low && s.original.size() < high) set.streams.push_back(s);
    return set;
}

inline StreamSet redeflated(const StreamSet& all, const char* name, int level, int strategy) {
    StreamSet set{name, all.origin + ", re-deflated by zlib", {}};
    for (const Stream& s : all.streams) {
        Stream r;
        r.original = s.original;
        r.compressed = deflateRaw(s.original, level, strategy);
        set.streams.push_back(std::move(r));
    }
    return set;
}

// The joined IDAT data of each 8-bit, non-interlaced PNG: zlib streams.
inline StreamSet pngImageData(size_t limit) {
    StreamSet set{"png", "IDAT streams of PNG files under /usr/share", {}};
    for (const auto& path : filesUnder("/usr/share", ".png", limit)) {
        std::vector<uint8_t> file = readFile(path);
        if (file.size() < 33 || std::memcmp(file.data() + 1, "PNG", 3) != 0) continue;
        Stream s;
        s.zlib = true;
        for (size_t at = 8; at + 12 <= file.size();) {
            uint32_t length =
                uint32_t(file[at]) << 24 | uint32_t(file[at + 1]) << 16 | uint32_t(file[at + 2]) << 8 | file[at + 3];
            if (length > file.size() - at - 12) break;
            if (std::memcmp(file.data() + at + 4, "IDAT", 4) == 0)
                s.compressed.insert(s.compressed.end(), file.begin() + long(at + 8),
                                    file.begin() + long(at + 8 + length));
            at += 12 + length;
        }
        if (s.compressed.empty() || !zlibInflate(s.compressed.data(), s.compressed.size(), 15, s.original)) continue;
        set.streams.push_back(std::move(s));
    }
    if (set.streams.empty()) set.origin = "none found";
    return set;
}

} // namespace realstreams
