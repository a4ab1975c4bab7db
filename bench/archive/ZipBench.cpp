// Reading every member of a ZIP archive from a file: DataLibrary against
// libzip (with zlib) on the same archive.
//
//   build/bench/archive/bench_zip [--archive=PATH]
//
// Without --archive the benchmark writes an archive shaped like data.zip
// (meshes, textures, tunes; 16 MiB of members, deflated at level 9 by libzip)
// to /tmp. Each case reports MB/s of member output.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <new>
#include <string>
#include <unistd.h>
#include <vector>

#include <algorithm>

#include <benchmark/benchmark.h>
#include <zip.h>

#include "assets/DataLibrary.h"
#include "bench/archive/BenchCorpus.h"

// Heap use while members are read: every allocation is counted while
// g_counting is set.
namespace {
// Set only around the reading of a member, so opening the library and sizing the output buffer
// stay out of the totals. These are plain variables without a lock, so the counts hold for one
// thread.
bool g_counting = false;
int64_t g_allocations = 0;
int64_t g_allocatedBytes = 0;
} // namespace

// The replacements pair malloc with free; GCC cannot see that.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"

void* operator new(size_t size) {
    // Replacing the global operator new makes allocations inside the library under test pass
    // through here too. Requests are added up and nothing is taken off on release, so the totals
    // are not a peak.
    if (g_counting) {
        g_allocations++;
        g_allocatedBytes += int64_t(size);
    }
    // malloc(0) may return null, which would look like running out of memory, so a request for
    // zero bytes asks for one.
    if (void* p = std::malloc(size ? size : 1)) return p;
    throw std::bad_alloc();
}
// Forwards to the single-object form, so an array is counted once.
void* operator new[](size_t size) { return operator new(size); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, size_t) noexcept { std::free(p); }
void operator delete[](void* p, size_t) noexcept { std::free(p); }

namespace {

// main and listArchive fill these before the benchmarks run; after that they are only read.
std::string g_archive;
std::vector<std::string> g_names;
int64_t g_totalBytes = 0;
size_t g_largest = 0;

void writeArchive(const std::string& path) {
    static const std::vector<uint8_t> corpus = benchcorpus::mixedCorpus(16 << 20);
    // The sizes add up to 3 + 1 + 2 + 0.5 + 4 + 0.25 + 3 + 2 + 0.25 = 16 MiB, exactly the corpus.
    // Changed sizes must keep the sum within it, as each member is cut from the stretch after the
    // previous one.
    const size_t sizes[] = {3 << 20, 1 << 20, 2 << 20, 512 << 10, 4 << 20, 256 << 10, 3 << 20, 2 << 20, 256 << 10};
    const char* names[] = {"mesh/room.ms3d",        "texture/room.png",  "soundtrack/PT82.xm",
                           "mesh/car_chassis.ms3d", "texture/pt82.png",  "mesh/box.ms3d",
                           "soundtrack/q-zel99.xm", "texture/font.png",  "mesh/frosty.ms3d"};
    int error = 0;
    zip_t* z = zip_open(path.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &error);
    size_t at = 0;
    for (size_t i = 0; i < sizeof sizes / sizeof sizes[0]; i++) {
        // The last argument of 0 leaves the bytes with the caller. libzip reads them when the
        // archive is closed, so the corpus has to live until then.
        zip_source_t* src = zip_source_buffer(z, corpus.data() + at, sizes[i], 0);
        zip_int64_t index = zip_file_add(z, names[i], src, 0);
        zip_set_file_compression(z, zip_uint64_t(index), ZIP_CM_DEFLATE, 9);
        at += sizes[i];
    }
    // Compression and writing happen here; the calls above only record what is to be added.
    zip_close(z);
}

// Lists a given archive and one written here in the same way, so both benchmarks work through the
// same names and byte total.
void listArchive() {
    int error = 0;
    zip_t* z = zip_open(g_archive.c_str(), ZIP_RDONLY, &error);
    if (!z) {
        std::fprintf(stderr, "cannot open %s\n", g_archive.c_str());
        std::exit(1);
    }
    for (zip_int64_t i = 0; i < zip_get_num_entries(z, 0); i++) {
        zip_stat_t st;
        zip_stat_index(z, zip_uint64_t(i), 0, &st);
        // A name that ends in a slash is a directory entry and has no data to read.
        if (st.name[std::strlen(st.name) - 1] == '/') continue;
        g_names.push_back(st.name);
        g_totalBytes += int64_t(st.size);
        g_largest = std::max(g_largest, size_t(st.size));
    }
    zip_close(z);
}

void BM_Members_DataLibrary(benchmark::State& state) {
    std::vector<uint8_t> out;
    g_allocations = 0;
    g_allocatedBytes = 0;
    for (auto _ : state) {
        // Opening and closing are inside the timed loop, as they are in the libzip case.
        DataLibrary library;
        library.open(g_archive.c_str());
        for (const std::string& name : g_names) {
            int size = 0;
            // Sized before counting starts, so the buffer is not charged to the library. After the
            // first member it already has this size and nothing more is allocated.
            out.reserve(g_largest);
            out.resize(size_t(g_largest));
            g_counting = true;
            std::unique_ptr<mirel::DataSource> member(library.get(name.c_str(), &size));
            int have = 0;
            while (have < size) {
                int got = member->read(out.data() + have, size - have);
                if (got <= 0) break;
                have += got;
            }
            // Destroyed before counting stops, so allocations made during its destruction would be
            // included.
            member.reset();
            g_counting = false;
            if (have != size) state.SkipWithError("short member");
            benchmark::DoNotOptimize(out.data());
        }
        library.close();
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * g_totalBytes);
    // Per member read, the output buffer not counted (the caller's).
    const double reads = double(state.iterations()) * double(g_names.size());
    // With 3 iterations over 9 names there are 27 reads, so 54 allocations would show as 2 per
    // member.
    state.counters["allocs_per_member"] = double(g_allocations) / reads;
    state.counters["heap_bytes_per_member"] = double(g_allocatedBytes) / reads;
}

void BM_Members_Libzip(benchmark::State& state) {
    std::vector<uint8_t> out;
    for (auto _ : state) {
        int error = 0;
        zip_t* z = zip_open(g_archive.c_str(), ZIP_RDONLY, &error);
        for (const std::string& name : g_names) {
            zip_stat_t st;
            zip_stat(z, name.c_str(), 0, &st);
            // Shrinking a vector keeps its capacity, so no more memory is needed once the largest
            // member has been read.
            out.resize(size_t(st.size));
            zip_file_t* f = zip_fopen(z, name.c_str(), 0);
            zip_int64_t got = zip_fread(f, out.data(), st.size);
            if (got != zip_int64_t(st.size)) state.SkipWithError("short member");
            zip_fclose(f);
            benchmark::DoNotOptimize(out.data());
        }
        zip_close(z);
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * g_totalBytes);
}

BENCHMARK(BM_Members_DataLibrary)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Members_Libzip)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    // Tells a temporary archive from one given by the user, which must not be deleted at the end.
    bool own = true;
    for (int i = 1; i < argc; i++) {
        if (std::strncmp(argv[i], "--archive=", 10) == 0) {
            // 10 is the length of "--archive=", so the path starts right after it.
            g_archive = argv[i] + 10;
            own = false;
        }
    }
    if (own) {
        // The process id keeps two runs at the same time from writing the same file.
        g_archive = "/tmp/frimble-bench-zip-" + std::to_string(getpid()) + ".zip";
        writeArchive(g_archive);
    }
    // Has to come after the archive is written and before the benchmarks, which need the names and
    // sizes.
    listArchive();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    if (own) std::remove(g_archive.c_str());
    return 0;
}
