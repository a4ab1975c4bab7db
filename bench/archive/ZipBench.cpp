// Reading every member of ZIP archives from files: the data library against
// libzip (with zlib, which checks each member's CRC-32 as ours does).
//
//   build/bench/archive/bench_zip [ROUNDS] [--archive=PATH]
//
// Sets: an archive shaped like data.zip (meshes, textures, tunes; 16 MiB of
// members at level 9); the jars under /usr/share (each opened once, every
// member read); a generated archive of 5000 small members, as a large jar
// has. --archive=PATH runs one archive of your own. Each set is read by both
// readers once per round, alternately; the table gives the median round and
// libzip's time over ours (above 1: ours is faster).
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <unistd.h>
#include <vector>

#include <zip.h>

#include "assets/DataLibrary.h"
#include "bench/archive/BenchCorpus.h"
#include "mirel/archive/ZipFile.h"
#include "mirel/core/Error.h"
#include "mirel/core/FileDataSource.h"

namespace {

// What both readers need to visit one archive: listArchive fills names and bytes once, so listing
// is never part of a timed pass. The byte count is of uncompressed data.
struct Archive {
    std::string path;
    std::vector<std::string> names; // file members, in archive order
    int64_t bytes = 0;
};

struct ArchiveSet {
    std::string name;
    std::string origin;
    std::vector<Archive> archives;
    size_t largest = 0;
};

// The process id keeps concurrent runs apart. The same tag gives the same path for the whole run,
// which is how main finds the files again to remove them.
std::string tempPath(const char* tag) {
    return "/tmp/frimble-bench-zip-" + std::to_string(getpid()) + "-" + tag + ".zip";
}

// Cuts the members one after another out of a shared corpus, so their contents differ and compress
// like real data. No member may be larger than the 16 MiB corpus.
void writeArchive(const std::string& path, const std::vector<std::pair<std::string, size_t>>& members) {
    static const std::vector<uint8_t> corpus = benchcorpus::mixedCorpus(16 << 20);
    int error = 0;
    zip_t* z = zip_open(path.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &error);
    size_t at = 0;
    for (const auto& [name, size] : members) {
        // Starts over when the next member would run past the corpus end. The data.zip set adds up
        // to exactly 16 MiB, so it uses the corpus once without wrapping.
        if (at + size > corpus.size()) at = 0;
        // libzip keeps only a pointer here (the last argument, 0, leaves ownership with us) and
        // reads the bytes in zip_close. The corpus is static, so it outlives that call.
        zip_source_t* src = zip_source_buffer(z, corpus.data() + at, size, 0);
        zip_int64_t index = zip_file_add(z, name.c_str(), src, 0);
        zip_set_file_compression(z, zip_uint64_t(index), ZIP_CM_DEFLATE, 9);
        at += size;
    }
    zip_close(z);
}

// Lists the file members with libzip; false when our reader cannot take the
// archive (written in streaming mode, say), which then stays out of the set.
bool listArchive(Archive& a) {
    // Opening is the whole test: the reader is dropped at once, and only whether it threw matters.
    try {
        mirel::ZipFile ours(new mirel::FileDataSource(a.path.c_str()));
    } catch (const mirel::BaseError&) {
        return false;
    }
    int error = 0;
    zip_t* z = zip_open(a.path.c_str(), ZIP_RDONLY, &error);
    if (!z) return false;
    for (zip_int64_t i = 0; i < zip_get_num_entries(z, 0); i++) {
        zip_stat_t st;
        zip_stat_index(z, zip_uint64_t(i), 0, &st);
        // A name ending in a slash is a folder entry and has no data to read.
        if (st.name[std::strlen(st.name) - 1] == '/') continue;
        a.names.push_back(st.name);
        a.bytes += int64_t(st.size);
    }
    zip_close(z);
    // An archive with nothing but folders is left out too.
    return !a.names.empty();
}

void addArchive(ArchiveSet& set, const std::string& path) {
    Archive a;
    a.path = path;
    if (!listArchive(a)) return;
    set.archives.push_back(std::move(a));
}

ArchiveSet dataZipShaped() {
    ArchiveSet set{"data.zip", "generated like the game's archive", {}, 0};
    std::string path = tempPath("data");
    writeArchive(path, {{"mesh/room.ms3d", 3 << 20},
                        {"texture/room.png", 1 << 20},
                        {"soundtrack/PT82.xm", 2 << 20},
                        {"mesh/car_chassis.ms3d", 512 << 10},
                        {"texture/pt82.png", 4 << 20},
                        {"mesh/box.ms3d", 256 << 10},
                        {"soundtrack/q-zel99.xm", 3 << 20},
                        {"texture/font.png", 2 << 20},
                        {"mesh/frosty.ms3d", 256 << 10}});
    addArchive(set, path);
    return set;
}

ArchiveSet manySmall() {
    ArchiveSet set{"5000-small", "generated: 5000 members of 200 B to 6 KiB in 40 folders", {}, 0};
    std::vector<std::pair<std::string, size_t>> members;
    uint32_t x = 7;
    // A fixed seed gives the same member sizes on every run; the multiplication wraps at 32 bits.
    // The size skips the low 8 bits, which repeat quickly in such a generator, and lies in 200 to
    // 6199: the first step gives x = 3429651764, x >> 8 = 13397077, and so 5277 bytes.
    for (int i = 0; i < 5000; i++) {
        x = x * 1103515245u + 12345u;
        members.push_back({"org/example/p" + std::to_string(i % 40) + "/Class" + std::to_string(i) + ".class",
                           200 + (x >> 8) % 6000});
    }
    std::string path = tempPath("many");
    writeArchive(path, members);
    addArchive(set, path);
    return set;
}

ArchiveSet systemJars() {
    ArchiveSet set{"jars", "jar files under /usr/share", {}, 0};
    std::vector<std::string> paths;
    std::error_code ec;
    for (auto it = std::filesystem::recursive_directory_iterator("/usr/share", ec);
         !ec && it != std::filesystem::recursive_directory_iterator(); it.increment(ec)) {
        // Links are passed over so that a jar reached under several names is not counted again.
        if (!it->is_symlink(ec) && it->is_regular_file(ec) && it->path().extension() == ".jar")
            paths.push_back(it->path());
    }
    // Directory order is unspecified; sorting makes runs on the same machine comparable.
    std::sort(paths.begin(), paths.end());
    for (const std::string& p : paths) addArchive(set, p);
    if (set.archives.empty()) set.origin = "none found";
    return set;
}

double seconds(std::chrono::steady_clock::duration d) { return std::chrono::duration<double>(d).count(); }

// Opens the archive afresh on each call, so a timed pass includes reading its directory as well as
// finding and inflating the members. The buffer only grows and is reused between calls.
bool readOurs(const Archive& a, std::vector<uint8_t>& out) {
    DataLibrary library;
    library.open(a.path.c_str());
    bool ok = true;
    for (const std::string& name : a.names) {
        int size = 0;
        std::unique_ptr<mirel::DataSource> member(library.get(name.c_str(), &size));
        if (out.size() < size_t(size)) out.resize(size_t(size));
        int have = 0;
        // A read may return less than asked for. Stopping early leaves have short of size, which
        // fails the archive; an empty member passes without a read.
        while (have < size) {
            int got = member->read(out.data() + have, size - have);
            if (got <= 0) break;
            have += got;
        }
        ok = ok && have == size;
    }
    library.close();
    return ok;
}

// The same work as readOurs through libzip: open, look up by name, read whole, close. It stops at
// the first member that fails.
bool readLibzip(const Archive& a, std::vector<uint8_t>& out) {
    int error = 0;
    zip_t* z = zip_open(a.path.c_str(), ZIP_RDONLY, &error);
    bool ok = z != nullptr;
    for (const std::string& name : a.names) {
        if (!ok) break;
        zip_stat_t st;
        zip_stat(z, name.c_str(), 0, &st);
        if (out.size() < st.size) out.resize(st.size);
        zip_file_t* f = zip_fopen(z, name.c_str(), 0);
        ok = f && zip_fread(f, out.data(), st.size) == zip_int64_t(st.size);
        if (f) zip_fclose(f);
    }
    if (z) zip_close(z);
    return ok;
}

void runSet(const ArchiveSet& set, int rounds) {
    if (set.archives.empty()) return;
    std::vector<uint8_t> out;
    int64_t bytes = 0;
    size_t members = 0;
    for (const Archive& a : set.archives) {
        bytes += a.bytes;
        members += a.names.size();
        // An untimed pass first: it proves that both readers deliver every member in full length,
        // and grows the buffer to the largest member so that the timed rounds need not allocate.
        if (!readOurs(a, out) || !readLibzip(a, out)) {
            std::printf("%s: a reader failed on %s\n", set.name.c_str(), a.path.c_str());
            std::exit(1);
        }
    }
    std::vector<double> ours, libzip;
    for (int r = 0; r < rounds; r++) {
        for (int k = 0; k < 2; k++) {
            // Swaps the order each round so that neither reader always runs second: round 0 is
            // ours then libzip, round 1 libzip then ours.
            bool oursFirst = (r + k) % 2 == 0;
            auto start = std::chrono::steady_clock::now();
            for (const Archive& a : set.archives) oursFirst ? readOurs(a, out) : readLibzip(a, out);
            (oursFirst ? ours : libzip).push_back(seconds(std::chrono::steady_clock::now() - start));
        }
    }
    std::sort(ours.begin(), ours.end());
    std::sort(libzip.begin(), libzip.end());
    // The middle of the sorted times, index 4 of 9; for an even count, the upper of the two middle
    // ones. At least one round is needed, which main ensures.
    double o = ours[ours.size() / 2], l = libzip[libzip.size() / 2];
    std::printf("%-11s %3zu archives %6zu members %8.2f MB  (%s)\n", set.name.c_str(), set.archives.size(), members,
                double(bytes) / 1e6, set.origin.c_str());
    std::printf("    ours     %8.2f ms  %8.1f MB/s\n", 1e3 * o, double(bytes) / 1e6 / o);
    std::printf("    libzip   %8.2f ms  %8.1f MB/s   libzip / ours = %.2f\n", 1e3 * l, double(bytes) / 1e6 / l, l / o);
}

} // namespace

int main(int argc, char** argv) {
    int rounds = 9;
    std::string own;
    for (int i = 1; i < argc; i++) {
        // The prefix is 10 characters long. Anything else is taken as the round count, and text
        // that is not a number becomes 1.
        if (std::strncmp(argv[i], "--archive=", 10) == 0)
            own = argv[i] + 10;
        else
            rounds = std::max(1, std::atoi(argv[i]));
    }
    std::vector<ArchiveSet> sets;
    if (!own.empty()) {
        ArchiveSet set{"archive", own, {}, 0};
        addArchive(set, own);
        sets.push_back(std::move(set));
    } else {
        sets.push_back(dataZipShaped());
        sets.push_back(systemJars());
        sets.push_back(manySmall());
    }
    for (const ArchiveSet& set : sets) runSet(set, rounds);
    // Only now, since every pass reopens the archives by path. An archive given by the user is
    // never removed.
    if (own.empty()) {
        std::remove(tempPath("data").c_str());
        std::remove(tempPath("many").c_str());
    }
    return 0;
}
