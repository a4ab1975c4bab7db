// Inflate throughput from memory against zlib's inflate on the same streams:
// a 16 MiB mixed corpus deflated raw at levels 1, 6 and 9.
//
//   build/bench/archive/bench_inflate
//
// Each case reports MB/s of output (bytes_per_second); the ratio per level is
// ours / zlib for the same level and read size. With libdeflate installed its
// whole-buffer decoder runs too, for the speed to aim for.
#include <cstring>
#include <map>
#include <vector>

#include <benchmark/benchmark.h>
#include <zlib.h>

#if FRIMBLE_HAVE_LIBDEFLATE
#include <libdeflate.h>
#endif

#include "bench/archive/BenchCorpus.h"
#include "mirel/archive/DataInflater.h"
#include "mirel/core/MemoryDataSource.h"

namespace {

// 16 << 20 is 16,777,216 bytes, the decoded size in every case. It fits both the int counts that
// the reader takes and zlib's 32-bit uInt fields.
const size_t CorpusSize = 16 << 20;

// Built on the first call and kept, so the streams are compressed from the very bytes that the
// decoded output is compared with later.
const std::vector<uint8_t>& corpus() {
    static const std::vector<uint8_t> data = benchcorpus::mixedCorpus(CorpusSize);
    return data;
}

// Compresses the corpus the first time a level is asked for and keeps the result; an empty entry
// marks a level not done yet. References into a std::map stay valid when other levels are added,
// so a caller can hold its stream.
const std::vector<uint8_t>& stream(int level) {
    static std::map<int, std::vector<uint8_t>> streams;
    std::vector<uint8_t>& s = streams[level];
    if (s.empty()) {
        z_stream z{};
        // Window bits of -15 mean raw deflate with a 32 KiB window and no zlib header or checksum,
        // so inflateInit2 below has to be given -15 as well.
        deflateInit2(&z, level, Z_DEFLATED, -15, 8, Z_DEFAULT_STRATEGY);
        // deflateBound gives the worst-case size, which lets a single deflate call with Z_FINISH
        // complete. The vector is cut to the bytes really written afterwards.
        s.resize(deflateBound(&z, uLong(corpus().size())));
        z.next_in = const_cast<Bytef*>(corpus().data());
        z.avail_in = uInt(corpus().size());
        z.next_out = s.data();
        z.avail_out = uInt(s.size());
        deflate(&z, Z_FINISH);
        s.resize(z.total_out);
        deflateEnd(&z);
    }
    return s;
}

// state.range(0): level; state.range(1): bytes per read call (0: all at once).
void BM_Inflate_Mirel(benchmark::State& state) {
    // Fetched outside the timed loop, so that compressing on first use is not measured.
    const std::vector<uint8_t>& in = stream(int(state.range(0)));
    std::vector<uint8_t> out(CorpusSize);
    const int chunk = state.range(1) ? int(state.range(1)) : int(CorpusSize);
    for (auto _ : state) {
        mirel::MemoryDataSource source(in.data(), int(in.size()), false);
        mirel::DataInflater inflater(source, false);
        size_t have = 0;
        while (have < out.size()) {
            int want = int(std::min(out.size() - have, size_t(chunk)));
            int got = inflater.read(out.data() + have, want);
            // Zero or a negative result ends the loop, so a stream that stops early is reported as
            // short output instead of looping forever.
            if (got <= 0) break;
            have += size_t(got);
        }
        if (have != out.size()) state.SkipWithError("short output");
        benchmark::DoNotOptimize(out.data());
    }
    // Only the output of the last iteration is compared, after timing has ended.
    if (std::memcmp(out.data(), corpus().data(), out.size()) != 0) state.SkipWithError("wrong output");
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(CorpusSize));
    state.counters["ratio"] = double(CorpusSize) / double(in.size());
}

void BM_Inflate_Zlib(benchmark::State& state) {
    const std::vector<uint8_t>& in = stream(int(state.range(0)));
    std::vector<uint8_t> out(CorpusSize);
    const size_t chunk = state.range(1) ? size_t(state.range(1)) : CorpusSize;
    for (auto _ : state) {
        z_stream z{};
        inflateInit2(&z, -15);
        z.next_in = const_cast<Bytef*>(in.data());
        z.avail_in = uInt(in.size());
        int rc = Z_OK;
        size_t have = 0;
        // Z_STREAM_END or an error stops the loop, and the length check then tells whether the
        // output was complete.
        while (rc == Z_OK && have < out.size()) {
            z.next_out = out.data() + have;
            z.avail_out = uInt(std::min(out.size() - have, chunk));
            uInt asked = z.avail_out;
            rc = inflate(&z, Z_NO_FLUSH);
            // zlib counts avail_out down as it writes. If 4096 bytes were asked for and 96 are
            // left, this call produced 4000.
            have += asked - z.avail_out;
        }
        inflateEnd(&z);
        if (have != out.size()) state.SkipWithError("short output");
        benchmark::DoNotOptimize(out.data());
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(CorpusSize));
    state.counters["ratio"] = double(CorpusSize) / double(in.size());
}

#if FRIMBLE_HAVE_LIBDEFLATE
// libdeflate decodes whole buffers only: the read size does not apply.
void BM_Inflate_Libdeflate(benchmark::State& state) {
    const std::vector<uint8_t>& in = stream(int(state.range(0)));
    std::vector<uint8_t> out(CorpusSize);
    // One decompressor serves all iterations, so its allocation stays out of the timing.
    libdeflate_decompressor* d = libdeflate_alloc_decompressor();
    for (auto _ : state) {
        size_t have = 0;
        if (libdeflate_deflate_decompress(d, in.data(), in.size(), out.data(), out.size(), &have) != LIBDEFLATE_SUCCESS ||
            have != out.size())
            state.SkipWithError("libdeflate failed");
        benchmark::DoNotOptimize(out.data());
    }
    libdeflate_free_decompressor(d);
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(CorpusSize));
    state.counters["ratio"] = double(CorpusSize) / double(in.size());
}
#endif

// Registers 3 levels times 4 read sizes, 12 cases for each benchmark it is applied to.
void levels(benchmark::internal::Benchmark* b) {
    for (int level : {1, 6, 9})
        for (int chunk : {0, 16384, 65536, 4096}) b->Args({level, chunk});
    b->ArgNames({"level", "read"})->Unit(benchmark::kMillisecond);
}

} // namespace

BENCHMARK(BM_Inflate_Mirel)->Apply(levels);
BENCHMARK(BM_Inflate_Zlib)->Apply(levels);
#if FRIMBLE_HAVE_LIBDEFLATE
BENCHMARK(BM_Inflate_Libdeflate)->ArgNames({"level"})->Arg(1)->Arg(6)->Arg(9)->Unit(benchmark::kMillisecond);
#endif
BENCHMARK_MAIN();
