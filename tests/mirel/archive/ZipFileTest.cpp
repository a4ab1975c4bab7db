// Tests of the ZIP reader on archives from zip and libzip and on damaged ones.

#include <algorithm>
#include <climits>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <zip.h>

#include "mirel/archive/ZipFile.h"
#include "mirel/core/Error.h"
#include "mirel/core/FileDataSource.h"
#include "mirel/core/MemoryDataSource.h"
#include "tests/mirel/archive/ArchiveFixtures.h"
#include "tests/mirel/archive/ZipBuilder.h"

using namespace mirel;
using testarchive::commandOutput;
using testarchive::mixedCorpus;
using testarchive::TempDir;
using testarchive::ZipBuilder;
using testarchive::ZipMember;

namespace {

// Drains a source through its block read. The loop stops at 0 as well as at -1, since sources
// differ in which of the two they return at the end. The buffer is smaller than many of the
// members, so those take several reads and the decoder has to carry its state across calls.
std::vector<uint8_t> readAll(DataSource& source) {
    std::vector<uint8_t> out;
    uint8_t buffer[5000];
    for (int got; (got = source.read(buffer, int(sizeof buffer))) > 0;) out.insert(out.end(), buffer, buffer + got);
    return out;
}

// The reference is held in a local so that the member lives until the last byte is read.
std::vector<uint8_t> readMember(ZipFile& zip, const char* name) {
    CountedRef<DataSource> member = zip.open(name);
    return readAll(*member);
}

std::string bytesOf(const std::vector<uint8_t>& v) { return std::string(v.begin(), v.end()); }

// Lists an archive with unzip and checks every file member against unzip -p.
void expectSameAsUnzip(const std::string& archive) {
    // A failed ASSERT leaves only this function, not the test that called it. Names are put
    // between single quotes in a shell command, so neither the archive path nor a member name may
    // contain one.
    bool ok = false;
    std::vector<uint8_t> listing = commandOutput("unzip -Z1 '" + archive + "'", &ok);
    ASSERT_TRUE(ok);
    std::vector<std::string> names;
    std::string line;
    // A name is stored when its newline arrives, so text after the last newline would be dropped.
    for (uint8_t c : listing) {
        if (c != '\n') {
            line += char(c);
            continue;
        }
        names.push_back(line);
        line.clear();
    }
    // Guards against an empty or cut listing, with which the loop below would pass without
    // checking much. The archives compared here have at least four members.
    ASSERT_GE(names.size(), 4u);

    ZipFile zip(new FileDataSource(archive.c_str()));
    EXPECT_EQ(zip.entryCount(), int(names.size()));
    for (const std::string& name : names) {
        SCOPED_TRACE(name);
        // Folders are listed with a trailing slash and have no contents to compare, so it is
        // enough that the entry is found under that exact name.
        if (name.back() == '/') {
            EXPECT_NE(zip.findEntry(name.c_str()), nullptr);
            continue;
        }
        std::vector<uint8_t> expected = commandOutput("unzip -p '" + archive + "' '" + name + "'", &ok);
        ASSERT_TRUE(ok);
        ZipEntry* entry = zip.findEntry(name.c_str());
        EXPECT_EQ(entry->uncompressedSize(), expected.size());
        EXPECT_EQ(readMember(zip, name.c_str()), expected);
    }
}

// Files of every kind the game's archive holds: text, binary that does not
// compress, smooth image-like data, an empty file, nested folders.
void writeTree(const TempDir& dir) {
    ASSERT_EQ(std::system(("mkdir -p '" + dir.file("tree/mesh/deep") + "' '" + dir.file("tree/texture") + "'").c_str()),
              0);
    std::vector<uint8_t> noise(70000);
    uint32_t x = 12345;
    for (uint8_t& b : noise) b = uint8_t((x = x * 1103515245 + 12345) >> 24);
    ASSERT_TRUE(testarchive::writeFile(dir.file("tree/readme.txt"), mixedCorpus(40000, 1)));
    ASSERT_TRUE(testarchive::writeFile(dir.file("tree/mesh/car.ms3d"), mixedCorpus(150000, 2)));
    ASSERT_TRUE(testarchive::writeFile(dir.file("tree/mesh/deep/noise.bin"), noise));
    ASSERT_TRUE(testarchive::writeFile(dir.file("tree/texture/empty.png"), {}));
    ASSERT_TRUE(testarchive::writeFile(dir.file("tree/texture/tiny.txt"), {'h', 'i'}));
}

} // namespace

TEST(ZipRealArchives, WrittenByZip) {
    TempDir dir;
    writeTree(dir);
    // Without -X zip adds extra fields (time stamps, owners) to every local
    // header; with it there are none.
    for (const char* options : {"-1", "-6 -X", "-9"}) {
        SCOPED_TRACE(options);
        // The archive lies beside the tree, not in it, so zip does not meet its own output while
        // it walks the folders. The options become part of the file name, and "-6 -X" puts a space
        // there, which is why the command quotes the path.
        std::string archive = dir.file(std::string("zip") + options + ".zip");
        // Changing into the tree first makes the stored names relative to it, such as
        // mesh/car.ms3d.
        std::string command = "cd '" + dir.file("tree") + "' && zip -q -r " + options + " '" + archive + "' .";
        ASSERT_EQ(std::system(command.c_str()), 0);
        expectSameAsUnzip(archive);
    }
}

TEST(ZipRealArchives, WrittenByLibzip) {
    TempDir dir;
    std::string archive = dir.file("libzip.zip");
    int error = 0;
    zip_t* z = zip_open(archive.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &error);
    ASSERT_NE(z, nullptr);
    // The last argument of zip_source_buffer below is 0, so libzip does not take over these
    // buffers. It reads them as late as zip_close, so they must stay alive and unchanged until
    // then.
    std::vector<std::vector<uint8_t>> contents = {mixedCorpus(90000, 4), mixedCorpus(3000, 5), mixedCorpus(1, 6),
                                                  mixedCorpus(250000, 7)};
    // Runs parallel to contents: one name for each buffer, in the same order.
    const char* names[] = {"mesh/room.ms3d", "texture/room.png", "soundtrack/PT82.xm", "mesh/ramps.ms3d"};
    for (size_t i = 0; i < contents.size(); i++) {
        zip_source_t* src = zip_source_buffer(z, contents[i].data(), contents[i].size(), 0);
        ASSERT_NE(src, nullptr);
        zip_int64_t index = zip_file_add(z, names[i], src, ZIP_FL_ENC_UTF_8);
        ASSERT_GE(index, 0);
        ASSERT_EQ(zip_set_file_compression(z, zip_uint64_t(index), ZIP_CM_DEFLATE, 9), 0);
    }
    ASSERT_EQ(zip_close(z), 0);
    expectSameAsUnzip(archive);
}

TEST(ZipArchive, EndRecordAloneHasNoEntries) {
    // With no members the result is the 22 bytes of the end record, which still counts as a valid
    // archive.
    std::vector<uint8_t> bytes = ZipBuilder().finish();
    MemoryDataSource source(bytes.data(), int(bytes.size()), false);
    ZipFile zip(source);
    EXPECT_EQ(zip.entryCount(), 0);
    EXPECT_EQ(zip.entries(), nullptr);
    // An empty list must give the usual lookup error for a null name too, not a crash.
    for (const char* name : {"", "a", static_cast<const char*>(nullptr)}) {
        try {
            zip.findEntry(name);
            ADD_FAILURE() << "found " << (name ? name : "(null)");
        } catch (const BaseError& e) {
            EXPECT_STREQ(e.message(), "Zipped file not found");
        }
    }
}

// Lookups are exact: whole name, letter case, no slash trimmed; of two
// members with one name the later wins; long names keep 255 characters.
TEST(ZipArchive, Lookup) {
    const std::string longName(300, 'n');
    ZipBuilder b;
    b.member({"texture/frosty.png", {'o', 'l', 'd'}});
    b.member({"mesh/box.ms3d", {'b', 'o', 'x'}});
    b.member({longName, {'l', 'o', 'n', 'g'}});
    b.member({"texture/frosty.png", {'n', 'e', 'w'}});
    b.member({"after", {'a'}});
    std::vector<uint8_t> bytes = b.finish();
    MemoryDataSource source(bytes.data(), int(bytes.size()), false);
    ZipFile zip(source);
    EXPECT_EQ(zip.entryCount(), 5);
    EXPECT_STREQ(zip.entries()->name(), "after");

    struct Lookup {
        std::string name;
        const char* contents; // null: not found
    };
    const Lookup lookups[] = {
        {"texture/frosty.png", "new"},     {"mesh/box.ms3d", "box"},    {"Mesh/box.ms3d", nullptr},
        {"/mesh/box.ms3d", nullptr},       {"mesh/box.ms3d/", nullptr}, {"mesh/box", nullptr},
        {longName.substr(0, 255), "long"}, {longName, nullptr},         {"after", "a"},
    };
    for (const Lookup& l : lookups) {
        SCOPED_TRACE(l.name.substr(0, 40));
        if (!l.contents) {
            EXPECT_THROW(zip.findEntry(l.name.c_str()), BaseError);
            continue;
        }
        EXPECT_EQ(bytesOf(readMember(zip, l.name.c_str())), l.contents);
    }
}

// A member with a data descriptor behind its data (and the sizes in its
// local header) is found, and so is the member after the descriptor.
TEST(ZipArchive, DataDescriptor) {
    ZipBuilder b;
    // The remaining fields keep their defaults, so this member is deflated.
    ZipMember first{"first", mixedCorpus(5000, 8)};
    first.descriptor = true;
    b.member(first);
    b.member({"second", mixedCorpus(3000, 9)});
    std::vector<uint8_t> bytes = b.finish();
    MemoryDataSource source(bytes.data(), int(bytes.size()), false);
    ZipFile zip(source);
    EXPECT_EQ(readMember(zip, "first"), mixedCorpus(5000, 8));
    // The twelve descriptor bytes stand between the first payload and the second header. Reading
    // the second member shows that the parser got past them.
    EXPECT_EQ(readMember(zip, "second"), mixedCorpus(3000, 9));
}

// Stored members (method 0) read back as they are, bounded by their size.
TEST(ZipArchive, StoredMembers) {
    ZipBuilder b;
    ZipMember stored{"stored", {'r', 'a', 'w', '!'}};
    stored.method = 0;
    b.member(stored);
    // Follows the stored bytes directly. Reading "stored" must stop after its four bytes and not
    // run on into this header.
    b.member({"deflated", {'d', 'e', 'f'}});
    std::vector<uint8_t> bytes = b.finish();
    MemoryDataSource source(bytes.data(), int(bytes.size()), false);
    ZipFile zip(source);
    EXPECT_EQ(bytesOf(readMember(zip, "stored")), "raw!");
    EXPECT_EQ(bytesOf(readMember(zip, "deflated")), "def");
}

// Members opened before close() still read: they hold a share of the source.
TEST(ZipArchive, MemberOutlivesClose) {
    ZipBuilder b;
    b.member({"m", mixedCorpus(20000, 10)});
    std::vector<uint8_t> bytes = b.finish();
    ZipFile zip(new MemoryDataSource(bytes.data(), int(bytes.size()), false));
    // Taken before close(), while the entry can still be found. The read at the end comes after it
    // and needs several blocks, so the source has to survive the whole time.
    CountedRef<DataSource> member = zip.open("m");
    zip.close();
    EXPECT_EQ(zip.entryCount(), 0);
    EXPECT_THROW(zip.findEntry("m"), BaseError);
    EXPECT_EQ(readAll(*member), mixedCorpus(20000, 10));
}

TEST(ZipArchive, DamagedArchives) {
    ZipBuilder good;
    good.member({"a", mixedCorpus(1000, 12)});
    good.member({"b", mixedCorpus(1000, 13)});
    const std::vector<uint8_t> archive = good.finish();
    const size_t secondHeader =
        30 + 1 + testarchive::zlibDeflate(mixedCorpus(1000, 12), 6, -15, Z_DEFAULT_STRATEGY).size();

    struct Damage {
        const char* name;
        std::vector<uint8_t> bytes;
    };
    std::vector<Damage> cases;
    cases.push_back({"empty file", {}});
    cases.push_back({"three bytes", {0x50, 0x4B, 0x03}});
    cases.push_back({"unknown signature", {'G', 'I', 'F', '8', '9', 'a', 0, 0}});
    cases.push_back({"ends inside a local header", std::vector<uint8_t>(archive.begin(), archive.begin() + 20)});
    cases.push_back({"ends inside a name", std::vector<uint8_t>(archive.begin(), archive.begin() + 30)});
    cases.push_back({"ends inside the second header",
                     std::vector<uint8_t>(archive.begin(), archive.begin() + long(secondHeader) + 10)});
    cases.push_back({"no end record", std::vector<uint8_t>(archive.begin(), archive.end() - 22)});
    cases.push_back({"short end record", std::vector<uint8_t>(archive.begin(), archive.end() - 5)});
    {
        // A local header after the central directory.
        std::vector<uint8_t> bytes(archive.begin(), archive.end() - 22);
        ZipBuilder again;
        again.member({"late", {'x'}});
        bytes.insert(bytes.end(), again.bytes.begin(), again.bytes.end());
        cases.push_back({"local header after the directory", bytes});
    }
    {
        // A compressed size past what an int offset holds must not turn into
        // a step backwards: 2^32 - 31 would lead back from the end of the
        // first header and name to the header itself, for ever.
        std::vector<uint8_t> bytes = archive;
        bytes[18] = 0xE1;
        bytes[19] = bytes[20] = bytes[21] = 0xFF;
        cases.push_back({"huge compressed size", bytes});
    }
    for (const Damage& d : cases) {
        SCOPED_TRACE(d.name);
        MemoryDataSource source(d.bytes.data(), int(d.bytes.size()), false);
        try {
            ZipFile zip(source);
            ADD_FAILURE() << "parsed " << zip.entryCount() << " entries";
        } catch (const BaseError& e) {
            EXPECT_STREQ(e.message(), "ZIP file corrupt");
        }
    }
}

// A member read to its end is checked against the CRC-32 of its header:
// data damaged in the archive (or a damaged header) is an error, not a
// silently wrong texture.
TEST(ZipArchive, CrcOfMembersReadToTheirEnd) {
    const std::vector<uint8_t> data = mixedCorpus(20000, 31);
    const char* const mismatch = "Zipped file corrupt: CRC-32 mismatch";
    struct Case {
        const char* name;
        uint16_t method;
        bool descriptor;
        int flipAt;          // byte of the archive to flip one bit of; -1 none
        const char* message; // of reading the member to its end
    };
    const int crcField = 14, dataStart = 30 + 1;
    const int descriptorCrc = dataStart + 20000; // stored: right behind the data
    const Case cases[] = {
        {"deflated, intact", 8, false, -1, "read"},
        {"stored, intact", 0, false, -1, "read"},
        {"deflated, CRC field damaged", 8, false, crcField, mismatch},
        {"stored, one data byte damaged", 0, false, dataStart + 12345, mismatch},
        {"stored, last data byte damaged", 0, false, dataStart + 19999, mismatch},
        {"descriptor, intact", 0, true, -1, "read"},
        {"descriptor CRC damaged: it is the one that counts", 0, true, descriptorCrc, mismatch},
        {"descriptor, local CRC damaged: the descriptor's counts", 0, true, crcField, "read"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ZipBuilder b;
        ZipMember m{"m", data};
        m.method = c.method;
        m.descriptor = c.descriptor;
        b.member(m);
        std::vector<uint8_t> bytes = b.finish();
        if (c.flipAt >= 0) bytes[size_t(c.flipAt)] ^= 0x10;
        MemoryDataSource source(bytes.data(), int(bytes.size()), false);
        ZipFile zip(source);

        // Block reads of exactly the member's size: the last one checks.
        std::string outcome = "read";
        CountedRef<DataSource> member = zip.open("m");
        std::vector<uint8_t> out(data.size());
        try {
            for (size_t have = 0; have < out.size();) {
                int got = member->read(out.data() + have, int(std::min<size_t>(7000, out.size() - have)));
                ASSERT_GT(got, 0);
                have += size_t(got);
            }
        } catch (const BaseError& e) {
            outcome = e.message();
        }
        EXPECT_EQ(outcome, c.message);
        if (outcome == "read") {
            EXPECT_EQ(out, data);
        }

        // Byte by byte, the same.
        outcome = "read";
        member = zip.open("m");
        try {
            for (size_t i = 0; i < data.size(); i++) ASSERT_GE(member->read(), 0);
        } catch (const BaseError& e) {
            outcome = e.message();
        }
        EXPECT_EQ(outcome, c.message);

        // Abandoned halfway, nothing is checked.
        member = zip.open("m");
        EXPECT_NO_THROW(member->read(out.data(), 10000));
    }
}

// The CRC runs over the declared size, or over what the decoder gives when
// it runs dry first; an empty member is checked at its first read.
TEST(ZipArchive, CrcWhenTheSizeIsWrong) {
    const std::vector<uint8_t> data = mixedCorpus(3000, 32);
    struct Case {
        const char* name;
        int sizeChange;
        bool damageCrc;
        bool fails;
    };
    const Case cases[] = {
        {"declared one byte long, CRC of the data", +1, false, false},
        {"declared one byte long, CRC damaged", +1, true, true},
        {"declared one byte short", -1, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ZipBuilder b;
        b.member({"m", data});
        std::vector<uint8_t> bytes = b.finish();
        bytes[22] = uint8_t(bytes[22] + c.sizeChange); // 3000 = 0x0BB8: no carry
        if (c.damageCrc) bytes[14] ^= 1;
        MemoryDataSource source(bytes.data(), int(bytes.size()), false);
        ZipFile zip(source);
        CountedRef<DataSource> member = zip.open("m");
        if (c.fails) {
            EXPECT_THROW(readAll(*member), BaseError);
        } else {
            EXPECT_EQ(readAll(*member), data);
        }
    }

    ZipBuilder b;
    b.member({"empty", {}});
    std::vector<uint8_t> bytes = b.finish();
    bytes[14] = 1;
    MemoryDataSource source(bytes.data(), int(bytes.size()), false);
    ZipFile zip(source);
    uint8_t byte;
    EXPECT_THROW(zip.open("empty")->read(&byte, 1), BaseError);
}

// The lookup index answers exactly what a walk of the entry list from its
// head answers: the same entry, or none, for every name, duplicates and
// near-misses included.
TEST(ZipArchive, IndexAgreesWithTheListWalk) {
    ZipBuilder b;
    std::vector<std::string> names;
    uint32_t x = 99;
    for (int i = 0; i < 3000; i++) {
        x = x * 1103515245u + 12345u;
        // About one name in six repeats an earlier one.
        std::string name = (i > 0 && x % 6 == 0)
                               ? names[(x >> 8) % names.size()]
                               : "dir" + std::to_string(x % 7) + "/file" + std::to_string(i) + ".class";
        names.push_back(name);
        b.member({name, {uint8_t(i), uint8_t(i >> 8)}});
    }
    std::vector<uint8_t> bytes = b.finish();
    MemoryDataSource source(bytes.data(), int(bytes.size()), false);
    ZipFile zip(source);
    ASSERT_EQ(zip.entryCount(), 3000);

    std::vector<std::string> queries = names;
    for (const std::string& n : std::vector<std::string>(names.begin(), names.begin() + 200)) {
        queries.push_back(n + "/");
        queries.push_back("/" + n);
        queries.push_back(n.substr(0, n.size() - 1));
        queries.push_back("D" + n.substr(1));
    }
    queries.push_back("");
    for (const std::string& q : queries) {
        ZipEntry* walked = zip.entries();
        while (walked && q != walked->name()) walked = walked->next();
        ASSERT_EQ(zip.lookup(q.c_str()), walked) << q;
    }
    EXPECT_EQ(zip.lookup(nullptr), nullptr);
}

// A source that counts its block reads and gives at most a few bytes each.
class TricklingSource : public MemoryDataSource {
public:
    TricklingSource(const std::vector<uint8_t>& bytes, int most)
        : MemoryDataSource(bytes.data(), int(bytes.size()), false), m_most(most) {}
    int read() override { return MemoryDataSource::read(); }
    int read(void* buffer, int count) override {
        reads++;
        return MemoryDataSource::read(buffer, count < m_most ? count : m_most);
    }
    int reads = 0;

private:
    int m_most;
};

// The header walk reads the source in blocks, not a few bytes per member;
// short reads are topped up; and the source is left right behind the end
// record, as an unbuffered walk leaves it.
TEST(ZipArchive, HeaderWalkReadsInBlocks) {
    ZipBuilder b;
    for (int i = 0; i < 2000; i++) b.member({"m" + std::to_string(i), mixedCorpus(40, uint32_t(i))});
    std::vector<uint8_t> bytes = b.finish();
    const size_t archiveSize = bytes.size();
    bytes.insert(bytes.end(), {'t', 'a', 'i', 'l'});

    TricklingSource whole(bytes, INT_MAX);
    ZipFile zip(whole);
    EXPECT_EQ(zip.entryCount(), 2000);
    EXPECT_LT(whole.reads, 2000 / 10) << "one block read serves many members";
    EXPECT_EQ(whole.position(), int(archiveSize));
    EXPECT_EQ(readAll(*zip.open("m1234")), mixedCorpus(40, 1234));

    TricklingSource trickle(bytes, 5);
    ZipFile again(trickle);
    EXPECT_EQ(again.entryCount(), 2000);
    EXPECT_EQ(trickle.position(), int(archiveSize));
    EXPECT_EQ(readAll(*again.open("m1999")), mixedCorpus(40, 1999));
}

TEST(ZipArchive, NullSource) {
    try {
        // The cast gives the null pointer the type DataSource*. The message differs from the one
        // for damaged data, so a caller can tell the two apart.
        ZipFile zip(static_cast<DataSource*>(nullptr));
        ADD_FAILURE() << "no error";
    } catch (const BaseError& e) {
        EXPECT_STREQ(e.message(), "Can't read a ZIP file from a null data source");
    }
}
