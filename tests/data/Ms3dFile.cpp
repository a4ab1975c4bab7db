// Parses an MS3D file's bytes field by field for the generator's tests.

#include "tests/data/Ms3dFile.h"

#include <cstring>
#include <stdexcept>

namespace datatest {

namespace {

// Turns the bytes of an MS3D model into an Ms3dFile in one forward pass. Every read goes through
// the bounds check in take, so truncated input ends in an exception. Vertices, triangles and
// materials are taken as whole blocks of fixed-size records and picked apart by offset, while
// groups vary in length and are read field by field. Each section starts where the last one ended,
// so the order of reads must follow the file.
class Cursor {
public:
    explicit Cursor(const std::vector<uint8_t>& bytes) : bytes_(bytes) {}

    const uint8_t* take(size_t n) {
        // pos_ never passes the size, so this subtraction cannot wrap, whereas pos_ + n could for
        // a huge n.
        if (n > bytes_.size() - pos_)
            throw std::runtime_error("MS3D file ends at byte " + std::to_string(bytes_.size()) + ", wanted " +
                                     std::to_string(n) + " more at " + std::to_string(pos_));
        const uint8_t* p = bytes_.data() + pos_;
        pos_ += n;
        return p;
    }
    uint8_t u8() { return *take(1); }
    uint16_t u16() {
        const uint8_t* p = take(2);
        return uint16_t(p[0] | (p[1] << 8));
    }
    uint32_t u32() {
        const uint8_t* p = take(4);
        return uint32_t(p[0]) | (uint32_t(p[1]) << 8) | (uint32_t(p[2]) << 16) | (uint32_t(p[3]) << 24);
    }
    size_t pos() const { return pos_; }

private:
    // Held by reference: the vector must outlive the cursor and keep its storage, since take
    // returns pointers into it.
    const std::vector<uint8_t>& bytes_;
    size_t pos_ = 0;
};

uint16_t u16_at(const uint8_t* p) { return uint16_t(p[0] | (p[1] << 8)); }

float f32_at(const uint8_t* p) {
    uint32_t bits = uint32_t(p[0]) | (uint32_t(p[1]) << 8) | (uint32_t(p[2]) << 16) | (uint32_t(p[3]) << 24);
    float f;
    // Copying the bits avoids the undefined behaviour of reading an integer through a float
    // pointer.
    std::memcpy(&f, &bits, 4);
    return f;
}

constexpr size_t VertexRecord = 15;
// 2 bytes, three 2-byte indices, nine normal floats from 8, three s from 44, three t from 56, then
// two single bytes: 2 + 6 + 36 + 12 + 12 + 2 = 70.
constexpr size_t TriangleRecord = 70;
constexpr size_t MaterialRecord = 361;

} // namespace

Ms3dFile parse_ms3d(const std::vector<uint8_t>& bytes) {
    Cursor in(bytes);
    Ms3dFile file;
    if (std::memcmp(in.take(10), "MS3D000000", 10) != 0) throw std::runtime_error("MS3D identifier is not MS3D000000");
    file.version = int32_t(in.u32());

    const uint16_t vertex_count = in.u16();
    const uint8_t* v = in.take(vertex_count * VertexRecord);
    for (size_t i = 0; i < vertex_count; ++i, v += VertexRecord)
        file.vertices.push_back({{f32_at(v + 1), f32_at(v + 5), f32_at(v + 9)}, int8_t(v[13])});

    const uint16_t triangle_count = in.u16();
    const uint8_t* t = in.take(triangle_count * TriangleRecord);
    for (size_t i = 0; i < triangle_count; ++i, t += TriangleRecord) {
        Ms3dTriangle tri;
        for (int k = 0; k < 3; ++k) {
            tri.index[k] = u16_at(t + 2 + 2 * k);
            // Checked here so that callers can index vertices without a test of their own; it
            // needs the vertex count, which comes earlier in the file.
            if (tri.index[k] >= vertex_count)
                throw std::runtime_error("triangle " + std::to_string(i) + " refers to vertex " +
                                         std::to_string(tri.index[k]) + " of " + std::to_string(vertex_count));
            for (int c = 0; c < 3; ++c) tri.normal[k][c] = f32_at(t + 8 + 12 * k + 4 * c);
            tri.s[k] = f32_at(t + 44 + 4 * k);
            tri.t[k] = f32_at(t + 56 + 4 * k);
        }
        tri.group = t[69];
        file.triangles.push_back(tri);
    }

    const uint16_t group_count = in.u16();
    for (size_t g = 0; g < group_count; ++g) {
        in.u8();     // flags
        in.take(32); // name
        const uint16_t n = in.u16();
        std::vector<uint16_t> members;
        for (size_t k = 0; k < n; ++k) members.push_back(in.u16());
        in.u8(); // material index
        file.groups.push_back(members);
    }

    const uint16_t material_count = in.u16();
    const uint8_t* m = in.take(material_count * MaterialRecord);
    for (size_t i = 0; i < material_count; ++i, m += MaterialRecord) {
        // The name starts at 32 + 64 + 4 + 4 + 1 = 105 within the record.
        const char* name = reinterpret_cast<const char*>(m + 32 + 16 * 4 + 4 + 4 + 1);
        // A name that fills all 128 bytes has no terminator, so the length is capped.
        file.material_textures.push_back(std::string(name, strnlen(name, 128)));
    }

    in.take(4 + 4 + 4); // frames per second, current time, total frames
    file.joints = in.u16();
    // Bytes after the joint count are not rejected here; a caller finds them by comparing this
    // with the input size.
    file.bytes_read = in.pos();
    return file;
}

} // namespace datatest
