#pragma once

// Shared fixtures for the archive tests: a mixed corpus, zlib's own deflate,
// and running the command-line tools.

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include <zlib.h>

namespace testarchive {

// Text, noisy binary and smooth image-like rows, interleaved, so that every
// block type and a wide range of match lengths and distances turn up.
inline std::vector<uint8_t> mixedCorpus(size_t size, uint32_t seed) {
    static const char* const words[] = {"present ", "snowman ", "ramp ",  "keyboard ", "tree ",
                                        "the ",     "car ",     "flips ", "over ",     "\n"};
    std::vector<uint8_t> out;
    out.reserve(size);
    uint32_t x = seed * 2654435761u + 1;
    auto next = [&x] {
        x ^= x << 13;
        x ^= x >> 17;
        x ^= x << 5;
        return x;
    };
    while (out.size() < size) {
        uint32_t kind = next() % 3;
        size_t run = 200 + next() % 3000;
        for (size_t i = 0; i < run && out.size() < size; i++) {
            if (kind == 0) {
                const char* w = words[next() % 10];
                while (*w && out.size() < size) out.push_back(uint8_t(*w++));
            } else if (kind == 1) {
                out.push_back(uint8_t(next() >> 24));
            } else {
                out.push_back(uint8_t((i * 3 + (next() & 7)) & 0xFF));
            }
        }
    }
    return out;
}

// zlib's deflate; windowBits negative for a raw stream, as deflateInit2 takes it.
inline std::vector<uint8_t> zlibDeflate(const std::vector<uint8_t>& in, int level, int windowBits, int strategy) {
    z_stream s{};
    if (deflateInit2(&s, level, Z_DEFLATED, windowBits, 9, strategy) != Z_OK) return {};
    std::vector<uint8_t> out(deflateBound(&s, uLong(in.size())) + 64);
    s.next_in = const_cast<Bytef*>(in.data());
    s.avail_in = uInt(in.size());
    s.next_out = out.data();
    s.avail_out = uInt(out.size());
    int rc = deflate(&s, Z_FINISH);
    out.resize(s.total_out);
    deflateEnd(&s);
    if (rc != Z_STREAM_END) return {};
    return out;
}

// A raw deflate stream of in, compressed piece by piece, each piece at its
// own level (0 makes stored blocks); the pieces' lengths add up to in's.
struct DeflatePiece {
    size_t length;
    int level;
};

inline std::vector<uint8_t> deflateInPieces(const std::vector<uint8_t>& in, const std::vector<DeflatePiece>& pieces) {
    z_stream s{};
    if (deflateInit2(&s, 9, Z_DEFLATED, -15, 9, Z_DEFAULT_STRATEGY) != Z_OK) return {};
    std::vector<uint8_t> out(deflateBound(&s, uLong(in.size())) + 4096);
    s.next_out = out.data();
    s.avail_out = uInt(out.size());
    size_t at = 0;
    bool ok = true;
    for (const DeflatePiece& piece : pieces) {
        ok = ok && deflateParams(&s, piece.level, Z_DEFAULT_STRATEGY) == Z_OK;
        s.next_in = const_cast<Bytef*>(in.data() + at);
        s.avail_in = uInt(piece.length);
        ok = ok && deflate(&s, Z_NO_FLUSH) == Z_OK;
        at += piece.length;
    }
    ok = ok && at == in.size() && deflate(&s, Z_FINISH) == Z_STREAM_END;
    out.resize(s.total_out);
    deflateEnd(&s);
    if (!ok) return {};
    return out;
}

inline std::vector<uint8_t> readFile(const std::string& path) {
    std::vector<uint8_t> bytes;
    FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) return bytes;
    uint8_t buffer[65536];
    size_t n;
    while ((n = std::fread(buffer, 1, sizeof buffer, f)) > 0) bytes.insert(bytes.end(), buffer, buffer + n);
    std::fclose(f);
    return bytes;
}

inline bool writeFile(const std::string& path, const std::vector<uint8_t>& bytes) {
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) return false;
    bool ok = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
    return std::fclose(f) == 0 && ok;
}

// Standard output of a shell command, or an empty vector when it fails.
inline std::vector<uint8_t> commandOutput(const std::string& command, bool* ok = nullptr) {
    std::vector<uint8_t> bytes;
    FILE* p = popen(command.c_str(), "r");
    if (!p) {
        if (ok) *ok = false;
        return bytes;
    }
    uint8_t buffer[65536];
    size_t n;
    while ((n = std::fread(buffer, 1, sizeof buffer, p)) > 0) bytes.insert(bytes.end(), buffer, buffer + n);
    int status = pclose(p);
    if (ok) *ok = status == 0;
    return bytes;
}

// A fresh directory under /tmp, removed with its contents by the destructor.
class TempDir {
public:
    TempDir() {
        char name[] = "/tmp/frimble-archiveXXXXXX";
        if (mkdtemp(name)) m_path = name;
    }
    ~TempDir() {
        if (!m_path.empty()) std::system(("rm -rf '" + m_path + "'").c_str());
    }
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    const std::string& path() const { return m_path; }
    std::string file(const std::string& name) const { return m_path + "/" + name; }

private:
    std::string m_path;
};

} // namespace testarchive
