// Walks a ZIP file's headers, inflates its members, and reads the built archive.

#include "tests/data/ZipScan.h"

#include <zlib.h>

#include <fstream>
#include <iterator>
#include <stdexcept>

namespace datatest {

namespace {

// Record signatures as u32() returns them, low byte first: the bytes 50 4B 03 04 read as
// 0x04034B50.
constexpr uint32_t LocalSignature = 0x04034B50;
constexpr uint32_t CentralSignature = 0x02014B50;
constexpr uint32_t EndSignature = 0x06054B50;

// A little-endian cursor. Every read goes through need() first, so pos never passes the end; the
// bytes are borrowed and must outlive the reader.
struct Reader {
    const std::vector<uint8_t>& bytes;
    size_t pos = 0;

    void need(size_t n) const {
        // Compares with what is left instead of computing pos + n, which could overflow.
        if (n > bytes.size() - pos) throw std::runtime_error("ZIP structure truncated at byte " + std::to_string(pos));
    }
    uint16_t u16() {
        need(2);
        uint16_t v = uint16_t(bytes[pos] | (bytes[pos + 1] << 8));
        pos += 2;
        return v;
    }
    uint32_t u32() {
        // Read in its own statement because the operands of | have no fixed order of evaluation,
        // and the low half comes first.
        uint32_t lo = u16();
        return lo | (uint32_t(u16()) << 16);
    }
    std::string text(size_t n) {
        need(n);
        std::string s(bytes.begin() + long(pos), bytes.begin() + long(pos + n));
        pos += n;
        return s;
    }
    void skip(size_t n) {
        need(n);
        pos += n;
    }
};

} // namespace

// Each loop reads one signature ahead, and the first that does not match hands over to the next
// stage. Empty input throws at the first read.
ZipListing scan_zip(const std::vector<uint8_t>& bytes) {
    ZipListing listing;
    Reader in{bytes};
    uint32_t signature = in.u32();
    while (signature == LocalSignature) {
        ZipMember m;
        in.u16(); // version needed
        m.flags = in.u16();
        m.method = in.u16();
        m.dos_time = in.u16();
        m.dos_date = in.u16();
        m.crc = in.u32();
        m.compressed = in.u32();
        m.uncompressed = in.u32();
        const uint16_t name_length = in.u16(), extra_length = in.u16();
        m.name = in.text(name_length);
        in.skip(extra_length);
        // Taken after the name and extra field, whose lengths vary, and before the data is
        // skipped.
        m.data_offset = in.pos;
        in.skip(m.compressed);
        if (m.flags & 0x0008) in.skip(12);
        listing.local.push_back(m);
        signature = in.u32();
    }
    while (signature == CentralSignature) {
        ZipMember m;
        in.u16(); // version made by
        in.u16(); // version needed
        m.flags = in.u16();
        m.method = in.u16();
        m.dos_time = in.u16();
        m.dos_date = in.u16();
        m.crc = in.u32();
        m.compressed = in.u32();
        m.uncompressed = in.u32();
        const uint16_t name_length = in.u16(), extra_length = in.u16(), comment_length = in.u16();
        // The local offset is skipped, so data_offset stays 0 in central entries; inflate_member()
        // needs an entry from the local list.
        in.skip(2 + 2 + 4 + 4); // disk, internal and external attributes, local offset
        m.name = in.text(name_length);
        in.skip(size_t(extra_length) + comment_length);
        listing.central.push_back(m);
        signature = in.u32();
    }
    if (signature != EndSignature) throw std::runtime_error("ZIP end-of-directory record missing");
    // The end record has 22 bytes, 4 of them already read as the signature.
    in.skip(18);
    return listing;
}

std::vector<uint8_t> inflate_member(const std::vector<uint8_t>& bytes, const ZipMember& member) {
    if (member.data_offset + member.compressed > bytes.size())
        throw std::runtime_error(member.name + ": data runs past the end of the archive");
    std::vector<uint8_t> out(member.uncompressed);
    z_stream z{};
    // Negative window bits select raw DEFLATE without a zlib header, as ZIP stores it.
    if (inflateInit2(&z, -MAX_WBITS) != Z_OK) throw std::runtime_error("inflateInit2 failed");
    z.next_in = const_cast<Bytef*>(bytes.data() + member.data_offset);
    z.avail_in = member.compressed;
    z.next_out = out.data();
    z.avail_out = uInt(out.size());
    // One call must finish, as the output buffer has exactly the recorded size; a longer stream
    // does not reach Z_STREAM_END.
    const int status = inflate(&z, Z_FINISH);
    const uLong produced = z.total_out;
    // Released before the checks, so that none of their exceptions leaks the zlib state.
    inflateEnd(&z);
    if (status != Z_STREAM_END)
        throw std::runtime_error(member.name + ": DEFLATE data does not end at its recorded size");
    if (produced != member.uncompressed)
        throw std::runtime_error(member.name + ": inflated size differs from the local header");
    if (crc32(0, out.data(), uInt(out.size())) != member.crc)
        throw std::runtime_error(member.name + ": CRC differs from the local header");
    return out;
}

std::vector<uint8_t> read_file(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) throw std::runtime_error("cannot open " + path);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

const std::vector<uint8_t>& built_archive() {
    // Read on the first call only; if that throws, the next call tries again.
    static const std::vector<uint8_t> bytes = read_file(std::string(FRIMBLE_BUILD_DIR) + "/data.zip");
    return bytes;
}

std::vector<uint8_t> built_member(const std::string& name) {
    const std::vector<uint8_t>& bytes = built_archive();
    // Scans the headers anew on each call. The range-for keeps the temporary listing alive while
    // its member is walked.
    for (const ZipMember& m : scan_zip(bytes).local)
        if (m.name == name) return inflate_member(bytes, m);
    throw std::runtime_error("data.zip has no member " + name);
}

std::string member_stem(const std::string& name) {
    // With no slash, find() gives npos, and npos + 1 wraps to 0, which keeps the whole name.
    std::string stem = name.substr(name.find('/') + 1);
    return stem.substr(0, stem.find('.'));
}

} // namespace datatest
