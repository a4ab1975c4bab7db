// Tests of the MS3D reader on full, empty, cut short and corrupted files.

#include <gtest/gtest.h>

#include <string>

#include "mesh/Mesh.h"
#include "mesh/Ms3d.h"
#include "mirel/core/MemoryDataSource.h"
#include "tests/mesh/Ms3dFixture.h"

namespace {

// A model with every section in use: two groups (one empty), two materials,
// joints and bytes after the joint count.
FixtureModel full_model() {
    FixtureModel m = fixture_mesh({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, 1}}, {{0, 1, 2}, {0, 3, 1}});
    m.triangles[0].s = {0.1f, 0.2f, 0.3f};
    m.triangles[0].t = {0.4f, 0.5f, 0.6f};
    // Nine different numbers, three per corner, so that swapped rows or columns show: corner 2,
    // component 1 is the eighth number, 8.
    m.triangles[1].normals = {1, 2, 3, 4, 5, 6, 7, 8, 9};
    // Each group has a name, its triangle indexes and a material index, with -1 for no material.
    // The empty group covers a count of zero followed directly by the material.
    m.groups = {{"body", {0, 1}, 1}, {"nothing", {}, -1}};
    m.materials = {"red", "green"};
    m.joints = 3;
    m.trailing = {0xde, 0xad, 0xbe, 0xef};
    return m;
}

// What load_ms3d returned and what it wrote to standard output meanwhile, so a test can check both
// the refusal and its exact message.
struct Loaded {
    bool ok;
    std::string printed;
};

// Reads from out_source when one is given; bytes then only fill the unused default source. The
// model stays with the caller, who releases it with free_ms3d even after a failure. Standard
// output is captured here, so a caller must not be capturing already.
Loaded load(const std::vector<uint8_t>& bytes, Ms3dModel& model, mirel::DataSource* out_source = nullptr) {
    mirel::MemoryDataSource source(bytes.data(), static_cast<int>(bytes.size()), false);
    testing::internal::CaptureStdout();
    bool ok = load_ms3d(out_source ? *out_source : source, model);
    return {ok, testing::internal::GetCapturedStdout()};
}

// Remembers the largest block asked for: the loader's buffers are never
// bigger than what it asks the source to fill.
class WatchedSource : public mirel::MemoryDataSource {
public:
    using MemoryDataSource::MemoryDataSource;
    // Declaring the block read alone would hide this overload in the class. Single bytes don't
    // count towards largest.
    int read() override { return MemoryDataSource::read(); }
    int read(void* buffer, int count) override {
        // Noted before the read, so a request that runs past the end of the data counts at its
        // full size.
        if (count > largest) largest = count;
        return MemoryDataSource::read(buffer, count);
    }
    int largest = 0;
};

// A field of a packed record, copied out: the assertion macros take their
// arguments by reference, and a reference to a misaligned member is undefined.
template <typename T>
T unpacked(T value) {
    return value;
}

} // namespace

TEST(Ms3dLoad, ReadsEverySectionAndStopsAfterTheJointCount) {
    FixtureModel fixture = full_model();
    std::vector<uint8_t> bytes = fixture.bytes();
    mirel::MemoryDataSource source(bytes.data(), static_cast<int>(bytes.size()), false);
    Ms3dModel model;
    testing::internal::CaptureStdout();
    ASSERT_TRUE(load_ms3d(source, model));
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
    // The loader reports the joint count but reads nothing after it, so the trailing bytes stay in
    // the source.
    EXPECT_EQ(source.position(), static_cast<int>(fixture.end_of_joint_count));

    EXPECT_EQ(model.version, 4);
    ASSERT_EQ(model.vertex_count, 4);
    EXPECT_EQ(unpacked(model.vertices[3].z), 1.0f);
    EXPECT_EQ(unpacked(model.vertices[1].x), 1.0f);
    // Read back as a signed value: -1, not 255.
    EXPECT_EQ(unpacked(model.vertices[1].bone), -1);
    ASSERT_EQ(model.triangle_count, 2);
    EXPECT_EQ(unpacked(model.triangles[1].vertex[1]), 3);
    EXPECT_EQ(unpacked(model.triangles[1].normal[2][1]), 8.0f);
    EXPECT_EQ(unpacked(model.triangles[0].s[2]), 0.3f);
    EXPECT_EQ(unpacked(model.triangles[0].t[0]), 0.4f);
    ASSERT_EQ(model.group_count, 2);
    EXPECT_STREQ(model.groups[0].name, "body");
    ASSERT_EQ(model.groups[0].triangle_count, 2);
    EXPECT_EQ(model.groups[0].triangles[1], 1);
    EXPECT_EQ(model.groups[0].material, 1);
    EXPECT_EQ(model.groups[1].triangle_count, 0);
    EXPECT_EQ(model.groups[1].material, -1);
    ASSERT_EQ(model.material_count, 2);
    EXPECT_STREQ(model.materials[1].name, "green");
    EXPECT_STREQ(model.materials[1].texture, "green.png");
    // full_model() doesn't set this or the values below down to total_frames. They come from the
    // fixture, so they must change together with it.
    EXPECT_EQ(unpacked(model.materials[1].shininess), 12.0f);
    EXPECT_EQ(unpacked(model.materials[1].mode), 1);
    EXPECT_EQ(model.frames_per_second, 24.0f);
    EXPECT_EQ(model.current_time, 1.5f);
    EXPECT_EQ(model.total_frames, 30);
    EXPECT_EQ(model.joint_count, 3);

    // Clears the counts along with the pointers; a count left over a null array would send a later
    // loop through it.
    free_ms3d(model);
    EXPECT_EQ(model.vertex_count + model.triangle_count + model.group_count + model.material_count, 0);
    EXPECT_EQ(model.vertices, nullptr);
    EXPECT_EQ(model.groups, nullptr);
}

TEST(Ms3dLoad, JointsAndTrailingBytesChangeNothingInTheMesh) {
    FixtureModel plain = full_model();
    plain.joints = 0;
    plain.trailing.clear();
    FixtureModel jointed = full_model();
    std::vector<uint8_t> a = plain.bytes(), b = jointed.bytes();
    mirel::MemoryDataSource sa(a.data(), static_cast<int>(a.size()), false);
    mirel::MemoryDataSource sb(b.data(), static_cast<int>(b.size()), false);
    Mesh ma, mb;
    ma.load(sa);
    mb.load(sb);
    ASSERT_EQ(ma.triangle_count(), 2);
    ASSERT_EQ(mb.triangle_count(), ma.triangle_count());
    ASSERT_EQ(mb.vertex_count(), ma.vertex_count());
    ASSERT_EQ(mb.edge_count(), ma.edge_count());
    // Compares the records byte for byte, and the fixed sizes rely on the counts asserted above.
    // Edges are compared by count only, because they point into their own mesh's triangles and the
    // addresses differ.
    EXPECT_EQ(0, std::memcmp(ma.triangles(), mb.triangles(), sizeof(MeshTriangle) * 2));
    EXPECT_EQ(0, std::memcmp(ma.vertices(), mb.vertices(), sizeof(MeshVertex) * 4));
}

TEST(Ms3dLoad, EmptySectionsLoad) {
    // A file with a header and zero counts, unlike the file of no bytes at all, which is refused
    // below.
    FixtureModel empty;
    Ms3dModel model;
    Loaded r = load(empty.bytes(), model);
    EXPECT_TRUE(r.ok);
    EXPECT_EQ(r.printed, "");
    EXPECT_EQ(model.vertex_count + model.triangle_count + model.group_count + model.material_count, 0);
    free_ms3d(model);

    std::vector<uint8_t> bytes = empty.bytes();
    mirel::MemoryDataSource source(bytes.data(), static_cast<int>(bytes.size()), false);
    Mesh mesh;
    mesh.load(source);
    EXPECT_EQ(mesh.triangle_count(), 0);
    EXPECT_EQ(mesh.vertex_count(), 0);
    EXPECT_EQ(mesh.edge_count(), 0);
}

TEST(Ms3dLoad, RefusedFilesPrintTheirErrorAndLeaveTheMeshEmpty) {
    struct Case {
        const char* name;
        // Gets the fixture and the bytes already written from it. A case that changes the fixture
        // must write the bytes again, or its change never reaches the loader; the others patch the
        // bytes directly.
        void (*spoil)(FixtureModel&, std::vector<uint8_t>&);
        const char* printed;
    };
    // Two messages keep data that ends too early apart from content that is wrong. Cutting to 10
    // bytes leaves the whole identifier but no version. The text is compared in full, so an error
    // printed twice would fail as well.
    const Case cases[] = {
        {"empty file", [](FixtureModel&, std::vector<uint8_t>& b) { b.clear(); }, "Error: Unexpected end of data\n"},
        {"identifier only", [](FixtureModel&, std::vector<uint8_t>& b) { b.resize(10); },
         "Error: Unexpected end of data\n"},
        {"last identifier character", [](FixtureModel&, std::vector<uint8_t>& b) { b[9] = '1'; },
         "Error: Invalid file format\n"},
        {"lower-case identifier", [](FixtureModel&, std::vector<uint8_t>& b) { b[0] = 'm'; },
         "Error: Invalid file format\n"},
        {"wrong identifier, other version",
         [](FixtureModel&, std::vector<uint8_t>& b) {
             b[9] = '3';
             b[10] = 3;
         },
         "Error: Invalid file format\n"},
        {"index equal to the vertex count",
         [](FixtureModel& m, std::vector<uint8_t>& b) {
             // With four vertices the valid indexes are 0 to 3, so 4 is the first one out of
             // range.
             m.triangles[1].v[2] = 4;
             b = m.bytes();
         },
         "Error: Invalid file format\n"},
        {"index 0xffff",
         [](FixtureModel& m, std::vector<uint8_t>& b) {
             m.triangles[0].v[0] = 0xffff;
             b = m.bytes();
         },
         "Error: Invalid file format\n"},
        {"vertex count beyond the file",
         [](FixtureModel& m, std::vector<uint8_t>& b) {
             // The vertex count is the two bytes right after the header. It now promises 65535
             // vertices where the file has four.
             b[m.end_of_header] = 0xff;
             b[m.end_of_header + 1] = 0xff;
         },
         "Error: Unexpected end of data\n"},
        {"group index count beyond the file",
         [](FixtureModel& m, std::vector<uint8_t>& b) {
             // Steps over the group count (2 bytes), the group's flags (1) and its name (32).
             size_t count = m.end_of_triangles + 2 + 1 + 32; // first group's triangle count
             b[count] = 0xff;
             b[count + 1] = 0xff;
         },
         "Error: Unexpected end of data\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FixtureModel m = full_model();
        // Written before the spoiling, since the cases that patch bytes need a complete file and
        // its section offsets.
        std::vector<uint8_t> bytes = m.bytes();
        c.spoil(m, bytes);
        Ms3dModel model;
        Loaded r = load(bytes, model);
        EXPECT_FALSE(r.ok);
        EXPECT_EQ(r.printed, c.printed);
        free_ms3d(model);

        // The same bytes again through Mesh. The reader may leave finished sections in its model
        // after an error, but the mesh must take none of them.
        mirel::MemoryDataSource source(bytes.data(), static_cast<int>(bytes.size()), false);
        Mesh mesh;
        testing::internal::CaptureStdout();
        mesh.load(source);
        EXPECT_EQ(testing::internal::GetCapturedStdout(), c.printed);
        EXPECT_EQ(mesh.triangle_count(), 0);
        EXPECT_EQ(mesh.vertex_count(), 0);
        EXPECT_EQ(mesh.edge_count(), 0);
    }
}

TEST(Ms3dLoad, EveryCutShortFileIsAReadErrorKeepingWhatWasRead) {
    FixtureModel m = full_model();
    std::vector<uint8_t> whole = m.bytes();
    // Stops one short of the end of the joint count, because a file cut exactly there has
    // everything the loader reads and would load.
    for (size_t cut = 0; cut < m.end_of_joint_count; cut++) {
        SCOPED_TRACE(cut);
        std::vector<uint8_t> bytes(whole.begin(), whole.begin() + static_cast<long>(cut));
        Ms3dModel model;
        Loaded r = load(bytes, model);
        EXPECT_FALSE(r.ok);
        EXPECT_EQ(r.printed, "Error: Unexpected end of data\n");
        // Records complete before the cut stay; a section cut in the middle is not half-kept.
        EXPECT_EQ(model.vertex_count, cut >= m.end_of_vertices ? 4 : 0);
        // A cut exactly at the end of a section leaves that section whole, hence >= and not >.
        EXPECT_EQ(model.triangle_count, cut >= m.end_of_triangles ? 2 : 0);
        EXPECT_EQ(model.material_count, cut >= m.end_of_materials ? 2 : 0);
        // Groups vary in length and hold index lists of their own, so for a cut inside their
        // section no count is asserted.
        if (cut >= m.end_of_groups) {
            EXPECT_EQ(model.group_count, 2);
        }
        free_ms3d(model);
    }
}

TEST(Ms3dLoad, AHugeCountInAShortFileAllocatesOnlyWhatArrives) {
    FixtureModel m = full_model();
    std::vector<uint8_t> bytes = m.bytes();
    // Promise 65535 materials (23 MB) in a file that ends after the count.
    bytes.resize(m.end_of_groups + 2);
    bytes[m.end_of_groups] = 0xff;
    bytes[m.end_of_groups + 1] = 0xff;
    // This source does the reading; the bytes passed to load below only match it.
    WatchedSource source(bytes.data(), static_cast<int>(bytes.size()), false);
    Ms3dModel model;
    Loaded r = load(bytes, model, &source);
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(r.printed, "Error: Unexpected end of data\n");
    // Shows that blocks were really asked for; without it the limit below would also hold for a
    // source never used.
    EXPECT_GT(source.largest, 0);
    // The limit is on a single request: a large section has to be read in pieces, so memory grows
    // with the data that arrives and not with the count promised.
    EXPECT_LE(source.largest, 8192);
    free_ms3d(model);
}

TEST(Ms3dLoad, ACorruptByteAnywhereGivesAUsableMeshOrAnEmptyOne) {
    FixtureModel m = full_model();
    std::vector<uint8_t> whole = m.bytes();
    for (size_t at = 0; at < whole.size(); at++) {
        // 0x00 can empty a count, 0x07 is an index beyond the four vertices, and 0xff makes counts
        // and indexes huge. Where a byte already has the value, the file is unchanged and loads as
        // usual.
        for (uint8_t value : {uint8_t(0x00), uint8_t(0x07), uint8_t(0xff)}) {
            SCOPED_TRACE(testing::Message() << "byte " << at << " = " << int(value));
            std::vector<uint8_t> bytes = whole;
            bytes[at] = value;
            mirel::MemoryDataSource source(bytes.data(), static_cast<int>(bytes.size()), false);
            Mesh mesh;
            testing::internal::CaptureStdout();
            mesh.load(source);
            std::string printed = testing::internal::GetCapturedStdout();
            // Covers both a refused file and one whose triangle count became zero, so the printed
            // text isn't checked here.
            if (mesh.triangle_count() == 0) continue;
            // A mesh with triangles must come from a load that reported no error.
            EXPECT_EQ(printed, "");
            for (int t = 0; t < mesh.triangle_count(); t++) {
                for (int c = 0; c < 3; c++) ASSERT_LT(mesh.triangles()[t].vertex[c], mesh.vertex_count());
            }
            // An edge without a neighbour names its own triangle as the second one, so null is
            // wrong even on an open mesh like this.
            for (int e = 0; e < mesh.edge_count(); e++) ASSERT_NE(mesh.edges()[e].second, nullptr);
        }
    }
}
