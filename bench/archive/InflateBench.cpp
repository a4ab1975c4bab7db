// Inflate speed on streams of real kinds, the game's inflater against zlib,
// libdeflate and ISA-L, whole streams and in 4 KiB reads (the size the mesh
// and tune loaders ask for).
//
//   build/bench/archive/bench_inflate [ROUNDS [SET [DECODER]]]
//
// SET and DECODER pick one set and one decoder (for a profiler).
// Each set is decoded by every decoder once per round, the decoders in a
// rotating order; the table gives the median round as MB/s of output and
// each peer's time over ours (above 1: ours is faster). Every decoder's
// output is compared with the original once. libdeflate decodes whole
// buffers only, so it has no 4 KiB column.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include <isa-l/igzip_lib.h>
#include <libdeflate.h>
#include <zlib.h>

#include "bench/archive/BenchCorpus.h"
#include "bench/archive/RealStreams.h"
#include "mirel/archive/Crc32.h"
#include "mirel/archive/DataInflater.h"
#include "mirel/core/MemoryDataSource.h"

namespace {

using realstreams::Stream;
using realstreams::StreamSet;

constexpr size_t StreamingRead = 4096; // bytes per read call in the streaming columns

// Each decoder fills out (sized to the original) and returns the bytes made.
using Decoder = std::function<size_t(const Stream&, uint8_t*, size_t)>;

size_t mirelDecode(const Stream& s, uint8_t* out, size_t size, size_t chunk) {
    mirel::MemoryDataSource source(s.compressed.data(), int(s.compressed.size()), false);
    mirel::DataInflater inflater(source, s.zlib);
    size_t have = 0;
    while (have < size) {
        int got = inflater.read(out + have, int(std::min(chunk, size - have)));
        if (got <= 0) break;
        have += size_t(got);
    }
    return have;
}

size_t zlibDecode(const Stream& s, uint8_t* out, size_t size, size_t chunk) {
    z_stream z{};
    inflateInit2(&z, s.zlib ? 15 : -15);
    z.next_in = const_cast<Bytef*>(s.compressed.data());
    z.avail_in = uInt(s.compressed.size());
    size_t have = 0;
    int rc = Z_OK;
    while (rc == Z_OK && have < size) {
        z.next_out = out + have;
        z.avail_out = uInt(std::min(chunk, size - have));
        uInt asked = z.avail_out;
        rc = inflate(&z, Z_NO_FLUSH);
        have += asked - z.avail_out;
    }
    inflateEnd(&z);
    return have;
}

size_t isalDecode(const Stream& s, uint8_t* out, size_t size, size_t chunk) {
    static inflate_state state;
    isal_inflate_init(&state);
    state.crc_flag = s.zlib ? ISAL_ZLIB : ISAL_DEFLATE;
    state.next_in = const_cast<uint8_t*>(s.compressed.data());
    state.avail_in = uint32_t(s.compressed.size());
    size_t have = 0;
    while (have < size) {
        state.next_out = out + have;
        state.avail_out = uint32_t(std::min(chunk, size - have));
        uint32_t asked = state.avail_out;
        if (isal_inflate(&state) != ISAL_DECOMP_OK) break;
        have += asked - state.avail_out;
        if (state.block_state == ISAL_BLOCK_FINISH) break;
    }
    return have;
}

size_t libdeflateDecode(const Stream& s, uint8_t* out, size_t size) {
    static libdeflate_decompressor* d = libdeflate_alloc_decompressor();
    size_t have = 0;
    libdeflate_result r =
        s.zlib ? libdeflate_zlib_decompress(d, s.compressed.data(), s.compressed.size(), out, size, &have)
               : libdeflate_deflate_decompress(d, s.compressed.data(), s.compressed.size(), out, size, &have);
    return r == LIBDEFLATE_SUCCESS ? have : 0;
}

struct Column {
    const char* name;
    Decoder decode;
};

const std::vector<Column>& columns() {
    static const std::vector<Column> c = {
        {"ours", [](const Stream& s, uint8_t* o, size_t n) { return mirelDecode(s, o, n, SIZE_MAX); }},
        {"zlib", [](const Stream& s, uint8_t* o, size_t n) { return zlibDecode(s, o, n, SIZE_MAX); }},
        {"libdeflate", [](const Stream& s, uint8_t* o, size_t n) { return libdeflateDecode(s, o, n); }},
        {"isa-l", [](const Stream& s, uint8_t* o, size_t n) { return isalDecode(s, o, n, SIZE_MAX); }},
        {"ours 4K", [](const Stream& s, uint8_t* o, size_t n) { return mirelDecode(s, o, n, StreamingRead); }},
        {"zlib 4K", [](const Stream& s, uint8_t* o, size_t n) { return zlibDecode(s, o, n, StreamingRead); }},
        {"isa-l 4K", [](const Stream& s, uint8_t* o, size_t n) { return isalDecode(s, o, n, StreamingRead); }},
    };
    return c;
}

double seconds(std::chrono::steady_clock::duration d) { return std::chrono::duration<double>(d).count(); }

const char* g_only = nullptr; // one decoder's name, for profiling

void runSet(const StreamSet& set, int rounds) {
    if (set.streams.empty()) return;
    std::vector<uint8_t> out(set.largestOriginal() + 1);
    if (g_only) {
        for (const Column& c : columns())
            if (std::strcmp(c.name, g_only) == 0)
                for (int r = 0; r < rounds; r++)
                    for (const Stream& s : set.streams) c.decode(s, out.data(), s.original.size());
        return;
    }
    const std::vector<Column>& cols = columns();

    for (const Column& c : cols) {
        for (const Stream& s : set.streams) {
            size_t n = c.decode(s, out.data(), s.original.size());
            if (n != s.original.size() || std::memcmp(out.data(), s.original.data(), n) != 0) {
                std::printf("%s: wrong output in set %s\n", c.name, set.name.c_str());
                std::exit(1);
            }
        }
    }
    std::vector<std::vector<double>> times(cols.size());
    for (int r = 0; r < rounds; r++) {
        for (size_t k = 0; k < cols.size(); k++) {
            size_t i = (k + size_t(r)) % cols.size();
            auto start = std::chrono::steady_clock::now();
            for (const Stream& s : set.streams) cols[i].decode(s, out.data(), s.original.size());
            times[i].push_back(seconds(std::chrono::steady_clock::now() - start));
        }
    }
    std::vector<double> median(cols.size());
    for (size_t i = 0; i < cols.size(); i++) {
        std::sort(times[i].begin(), times[i].end());
        median[i] = times[i][times[i].size() / 2];
    }
    const double megabytes = double(set.originalBytes()) / 1e6;
    std::printf("%-10s %5zu streams %8.2f MB  (%s)\n", set.name.c_str(), set.streams.size(), megabytes,
                set.origin.c_str());
    for (size_t i = 0; i < cols.size(); i++) {
        const size_t ours = std::strstr(cols[i].name, "4K") ? 4 : 0;
        std::printf("    %-11s %8.1f MB/s  %9.2f us/stream", cols[i].name, megabytes / median[i],
                    1e6 * median[i] / double(set.streams.size()));
        if (i != ours) std::printf("   %s / ours%s = %.2f", cols[i].name, ours ? " 4K" : "", median[i] / median[ours]);
        std::printf("\n");
    }
}

// A stream of one fixed-code block that holds only its end code: what an
// inflater costs before it decodes anything.
StreamSet emptyFixedStreams() {
    StreamSet set{"empty-fix", "a final fixed-code block with its end code only, 2000 times", {}};
    for (int i = 0; i < 2000; i++) set.streams.push_back({{0x03, 0x00}, {}, false});
    return set;
}

StreamSet mixedStream() {
    StreamSet set{"mixed-16M", "16 MiB of headers, programs and a picture, zlib level 6", {}};
    Stream s;
    s.original = benchcorpus::mixedCorpus(16 << 20);
    s.compressed = realstreams::deflateRaw(s.original, 6, Z_DEFAULT_STRATEGY);
    set.streams.push_back(std::move(s));
    return set;
}

// What checking a ZIP member's CRC-32 adds to inflating it: the CRC over the
// documentation set's output, against our inflate time for the same set.
void crcCost(const StreamSet& set, int rounds) {
    std::vector<double> crc, inflate;
    std::vector<uint8_t> out(set.largestOriginal() + 1);
    uint32_t sink = 0;
    for (int r = 0; r < rounds; r++) {
        auto start = std::chrono::steady_clock::now();
        for (const Stream& s : set.streams) sink ^= mirel::crc32(0, s.original.data(), s.original.size());
        crc.push_back(seconds(std::chrono::steady_clock::now() - start));
        start = std::chrono::steady_clock::now();
        for (const Stream& s : set.streams) mirelDecode(s, out.data(), s.original.size(), SIZE_MAX);
        inflate.push_back(seconds(std::chrono::steady_clock::now() - start));
    }
    std::sort(crc.begin(), crc.end());
    std::sort(inflate.begin(), inflate.end());
    const double c = crc[crc.size() / 2], i = inflate[inflate.size() / 2];
    std::printf("crc-32 over the %s set: %.0f MB/s, %.1f%% of our inflate time (check %08x)\n", set.name.c_str(),
                double(set.originalBytes()) / 1e6 / c, 100 * c / i, sink);
}

} // namespace

int main(int argc, char** argv) {
    const int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 9;
    const StreamSet doc = realstreams::documentation(400);
    const StreamSet sets[] = {
        doc,
        realstreams::sizeBand(doc, "doc<4K", 0, 4096),
        realstreams::sizeBand(doc, "doc4-64K", 4096, 65536),
        realstreams::sizeBand(doc, "doc>=64K", 65536, SIZE_MAX),
        realstreams::redeflated(doc, "fixed", 6, Z_FIXED),
        realstreams::redeflated(doc, "stored", 0, Z_DEFAULT_STRATEGY),
        realstreams::pngImageData(300),
        emptyFixedStreams(),
        mixedStream(),
    };
    if (argc > 3) g_only = argv[3];
    for (const StreamSet& set : sets)
        if (argc <= 2 || set.name == argv[2]) runSet(set, rounds);
    if (argc <= 2) crcCost(doc, rounds);
    return 0;
}
