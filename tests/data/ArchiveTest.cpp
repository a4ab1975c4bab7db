// The archive as the game and the build rely on it: the member list, how each
// member is stored, its size, and that every build writes the same bytes.

#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <set>
#include <string>

#include "tests/data/ZipScan.h"

namespace {

using namespace datatest;

// Checks the built data.zip both from inside, by parsing its bytes with scan_zip, and from
// outside, by running programs through the shell. The listing tests hold the local headers, the
// central directory and this table against each other. The last two tests run the generator itself
// in a ScratchDir and judge it by its exit status and by what it leaves on disk.
const char* const Members[] = {
    "texture/font.png",      "mesh/frosty.ms3d",    "texture/frosty.png",      "soundtrack/q-zel99.xm",
    "mesh/car_chassis.ms3d", "mesh/car_wheel.ms3d", "texture/car_chassis.png", "mesh/room.ms3d",
    "texture/room.png",      "mesh/ramps.ms3d",     "texture/ramps.png",       "mesh/box.ms3d",
    "texture/present.png",   "soundtrack/PT82.xm",  "mesh/pt82.ms3d",          "texture/pt82.png",
    "icon/frimble-16.png",   "icon/frimble-32.png", "icon/frimble-48.png",
};

// 4 x 1048576 = 4194304 bytes; the test uses a strict less-than, so an archive of exactly this
// size fails.
constexpr size_t MaxArchiveBytes = 4u << 20;
constexpr uint16_t MethodDeflate = 8;
constexpr uint16_t FlagDataDescriptor = 0x0008;

std::string build_path(const std::string& name) { return std::string(FRIMBLE_BUILD_DIR) + "/" + name; }

// std::system returns a wait status, not an exit code, so the code has to be unpacked. A shell
// killed by a signal, or one that could not be started, gives -1, which matches none of the
// statuses 0, 1 and 2 expected here.
int run(const std::string& command) {
    const int status = std::system(command.c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

bool have_program(const char* name) { return run(std::string("command -v ") + name + " >/dev/null 2>&1") == 0; }

// A scratch directory under the build tree, removed when the test ends.
class ScratchDir {
public:
    ScratchDir() {
        // mkdtemp overwrites the six X's in place, so it needs a writable buffer, and afterwards
        // pattern holds the real directory name. On failure the path stays empty, which tests must
        // assert against before building file names from it.
        std::string pattern = build_path("datagen-test-XXXXXX");
        path_ = mkdtemp(pattern.data()) ? pattern : "";
    }
    ~ScratchDir() {
        if (!path_.empty()) run("rm -rf '" + path_ + "'");
    }
    const std::string& path() const { return path_; }

private:
    std::string path_;
};

TEST(Archive, UnzipAcceptsIt) {
    if (!have_program("unzip")) GTEST_SKIP() << "unzip is not installed";
    EXPECT_EQ(run("unzip -tq '" + build_path("data.zip") + "' >/dev/null"), 0);
}

TEST(Archive, HoldsExactlyTheGameMembers) {
    const ZipListing listing = scan_zip(built_archive());
    // Multisets ignore the order of members but keep duplicates, so a member written twice fails
    // where a plain set would hide it.
    std::multiset<std::string> local, central;
    for (const ZipMember& m : listing.local) local.insert(m.name);
    for (const ZipMember& m : listing.central) central.insert(m.name);
    const std::multiset<std::string> expected(std::begin(Members), std::end(Members));
    EXPECT_EQ(local, expected);
    EXPECT_EQ(central, expected);
}

TEST(Archive, EveryMemberIsDeflatedWithItsSizesInTheLocalHeader) {
    const std::vector<uint8_t>& bytes = built_archive();
    const ZipListing listing = scan_zip(bytes);
    // The loop indexes both lists with one i, so unequal lengths must stop the test here. Pairing
    // by position also requires both lists to name the members in the same order.
    ASSERT_EQ(listing.local.size(), listing.central.size());
    for (size_t i = 0; i < listing.local.size(); ++i) {
        const ZipMember& local = listing.local[i];
        const ZipMember& central = listing.central[i];
        SCOPED_TRACE(local.name);
        EXPECT_EQ(local.method, MethodDeflate);
        // With this bit set, a ZIP writer may leave the sizes and CRC out of the local header and
        // put them after the data.
        EXPECT_EQ(local.flags & FlagDataDescriptor, 0);
        EXPECT_EQ(local.name, central.name);
        EXPECT_EQ(local.compressed, central.compressed);
        EXPECT_EQ(local.uncompressed, central.uncompressed);
        EXPECT_EQ(local.crc, central.crc);
        EXPECT_GT(local.uncompressed, 0u);
        // Inflating checks the recorded size and CRC.
        EXPECT_NO_THROW(inflate_member(bytes, local));
    }
}

TEST(Archive, StaysUnderFourMegabytes) { EXPECT_LT(built_archive().size(), MaxArchiveBytes); }

TEST(Archive, EveryRunWritesTheSameBytesWhateverTheTimeZone) {
    ScratchDir dir;
    ASSERT_FALSE(dir.path().empty());
    const std::string a = dir.path() + "/a.zip", b = dir.path() + "/b.zip";
    // Kiritimati is 14 hours ahead of UTC, so a timestamp taken from local time would make the two
    // archives differ.
    ASSERT_EQ(run("TZ=UTC '" DATAGEN_EXECUTABLE "' '" + a + "' 2>/dev/null"), 0);
    ASSERT_EQ(run("TZ=Pacific/Kiritimati '" DATAGEN_EXECUTABLE "' '" + b + "' 2>/dev/null"), 0);
    const std::vector<uint8_t> first = read_file(a), second = read_file(b);
    EXPECT_TRUE(first == second) << "two runs differ";
    EXPECT_TRUE(first == built_archive()) << "a fresh run differs from the build's data.zip";
    // Nothing but the archives and the one icon theme beside them lands in the output directory.
    EXPECT_EQ(run("test \"$(ls -A '" + dir.path() + "' | tr '\\n' ' ')\" = 'a.zip b.zip icons '"), 0);
}

TEST(Archive, GeneratorReportsItsFailures) {
    ScratchDir dir;
    ASSERT_FALSE(dir.path().empty());
    struct Case {
        const char* what;
        // Pasted as shell text after the program name, so each path brings its own quotes and one
        // string can carry two arguments.
        std::string arguments;
        int status;
    };
    const Case cases[] = {
        {"no output named", "", 2},
        {"two outputs named", "'" + dir.path() + "/x.zip' '" + dir.path() + "/y.zip'", 2},
        {"output directory missing", "'" + dir.path() + "/missing/data.zip'", 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(run("'" DATAGEN_EXECUTABLE "' " + c.arguments + " 2>/dev/null"), c.status);
    }
    // Checked once after all the cases, which share the directory, so a leftover from any of them
    // shows up; -A makes ls list dot files too.
    EXPECT_EQ(run("test -z \"$(ls -A '" + dir.path() + "')\""), 0) << "a failed run left files";
}

} // namespace
