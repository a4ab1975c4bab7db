#pragma once

// A ZIP walker of the tests' own, to check the generated archive.

#include <cstdint>
#include <string>
#include <vector>

// A plain walk over a ZIP file's local headers and central directory, for the
// tests; it checks structure and leaves the policy to the caller.
namespace datatest {

struct ZipMember {
    std::string name;
    uint16_t flags = 0;
    uint16_t method = 0;
    uint16_t dos_time = 0, dos_date = 0;
    uint32_t crc = 0;
    uint32_t compressed = 0;
    uint32_t uncompressed = 0;
    size_t data_offset = 0; // local headers only
};

struct ZipListing {
    std::vector<ZipMember> local;   // in file order
    std::vector<ZipMember> central; // in directory order
};

// Throws std::runtime_error on a truncated or unrecognised structure.
ZipListing scan_zip(const std::vector<uint8_t>& bytes);

// Inflates a local member's raw DEFLATE data; throws when the data is not
// valid DEFLATE or does not inflate to exactly the recorded size and CRC.
std::vector<uint8_t> inflate_member(const std::vector<uint8_t>& bytes, const ZipMember& member);

std::vector<uint8_t> read_file(const std::string& path);

// The generated archive of this build and its members, read once.
const std::vector<uint8_t>& built_archive();
std::vector<uint8_t> built_member(const std::string& name);

// A member's name without its folder and extension ("room" for
// "mesh/room.ms3d"), for naming the tests run on each member.
std::string member_stem(const std::string& name);

} // namespace datatest
