// PNG decode of a 1024 x 1024 RGBA picture that uses every filter type, the
// game's reader against libpng, from memory. Each also reports the peak heap
// of one decode (counted through operator new for the game's reader and
// through libpng's allocator hooks for libpng, which zlib shares).
#include <benchmark/benchmark.h>
#include <png.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <new>
#include <stdexcept>
#include <vector>

#include "mirel/core/MemoryDataSource.h"
#include "mirel/image/PNG.h"

namespace {

constexpr int Side = 1024;
constexpr int Channels = 4;

// ---- heap accounting ----

bool g_counting = false;
// Bytes live since counting began and the highest value they reached. operator new and the libpng
// hooks share both, so memory taken by either route within one decode adds up in one peak.
size_t g_current = 0;
size_t g_peak = 0;

// Common allocator behind the operator new forms and the libpng hook. It returns null on failure
// and leaves it to the caller to throw or to pass the null on.
void* countedAllocate(size_t size) {
    // The size sits in front of the block so the release can subtract it.
    auto* block = static_cast<size_t*>(std::malloc(size + 16));
    if (!block) return nullptr;
    // Written even while counting is off, because the block may be released after counting has
    // started.
    block[0] = size;
    if (g_counting) {
        g_current += size;
        if (g_current > g_peak) g_peak = g_current;
    }
    // Stepping 16 bytes, and not just sizeof(size_t), keeps the 16-byte alignment that malloc
    // gives on the usual 64-bit platforms.
    return reinterpret_cast<char*>(block) + 16;
}

// Accepts only pointers from countedAllocate: it steps back 16 bytes to find both the size and the
// address that free needs.
void countedRelease(void* pointer) {
    if (!pointer) return;
    auto* block = reinterpret_cast<size_t*>(static_cast<char*>(pointer) - 16);
    // A block from before the counting may be larger than the live total, so the subtraction stops
    // at zero. With 100 bytes live, releasing an old block of 400 gives 0 instead of wrapping to a
    // huge unsigned number.
    if (g_counting) g_current -= block[0] < g_current ? block[0] : g_current;
    std::free(block);
}

// Starts at zero, so the peak is measured relative to what was on the heap at this moment.
void startCounting() {
    g_current = 0;
    g_peak = 0;
    g_counting = true;
}

size_t stopCounting() {
    g_counting = false;
    return g_peak;
}

} // namespace

// The forms of new and delete are replaced as a set, because a block from countedAllocate must end
// up in countedRelease.
void* operator new(size_t size) {
    void* p = countedAllocate(size);
    if (!p) throw std::bad_alloc();
    return p;
}
void* operator new[](size_t size) {
    void* p = countedAllocate(size);
    if (!p) throw std::bad_alloc();
    return p;
}
// The nothrow forms report failure by returning null, so the result is passed on unchecked.
void* operator new(size_t size, const std::nothrow_t&) noexcept { return countedAllocate(size); }
void* operator new[](size_t size, const std::nothrow_t&) noexcept { return countedAllocate(size); }
void operator delete(void* p) noexcept { countedRelease(p); }
void operator delete[](void* p) noexcept { countedRelease(p); }
void operator delete(void* p, size_t) noexcept { countedRelease(p); }
void operator delete[](void* p, size_t) noexcept { countedRelease(p); }

namespace {

png_voidp pngAllocate(png_structp, png_alloc_size_t size) { return countedAllocate(size); }
void pngRelease(png_structp, png_voidp pointer) { countedRelease(pointer); }

// ---- the test picture ----

void writeToVector(png_structp png, png_bytep data, png_size_t length) {
    auto* out = static_cast<std::vector<uint8_t>*>(png_get_io_ptr(png));
    out->insert(out->end(), data, data + length);
}

// Something like a texture: smooth gradients, soft noise and hard-edged
// blocks, with a translucent alpha ramp. Each row gets the next of the five
// filters in turn, so all of them are on the decode path.
const std::vector<uint8_t>& testPicture() {
    // Encoded on the first call and reused, so both decoders read identical bytes.
    static std::vector<uint8_t> file;
    if (!file.empty()) return file;
    std::vector<uint8_t> row(Side * Channels);
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    // libpng reports an error by jumping back to this point, so a failure in the calls below
    // becomes an exception here.
    if (setjmp(png_jmpbuf(png))) throw std::runtime_error("libpng write failed");
    png_set_write_fn(png, &file, writeToVector, nullptr);
    png_set_IHDR(png, info, Side, Side, 8, PNG_COLOR_TYPE_RGB_ALPHA, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_set_compression_level(png, 6);
    png_write_info(png, info);
    const int filters[5] = {PNG_FILTER_NONE, PNG_FILTER_SUB, PNG_FILTER_UP, PNG_FILTER_AVG, PNG_FILTER_PAETH};
    uint32_t noise = 1;
    for (int y = 0; y < Side; y++) {
        for (int x = 0; x < Side; x++) {
            noise = noise * 1664525u + 1013904223u;
            // Takes bits 24 to 27 of the generator, a value from 0 to 15.
            int soft = static_cast<int>((noise >> 24) & 15);
            // Squares of 64 pixels whose column and row numbers add up to a multiple of 3. The
            // pixel at x = 64, y = 128 is in column 1 and row 2, so it belongs to a block.
            bool block = ((x >> 6) + (y >> 6)) % 3 == 0;
            uint8_t* p = row.data() + x * Channels;
            p[0] = static_cast<uint8_t>(block ? 200 : (x >> 2) + soft);
            p[1] = static_cast<uint8_t>(block ? 40 : (y >> 2) + soft);
            p[2] = static_cast<uint8_t>(((x + y) >> 3) + soft);
            // Falls from 255 at the left edge to 255 - 127 = 128 at the right, so no pixel is
            // fully transparent.
            p[3] = static_cast<uint8_t>(255 - (x >> 3));
        }
        png_set_filter(png, PNG_FILTER_TYPE_BASE, filters[y % 5]);
        png_write_row(png, row.data());
    }
    png_write_end(png, info);
    png_destroy_write_struct(&png, &info);
    return file;
}

// ---- the two decoders ----

size_t decodeWithMirel(const std::vector<uint8_t>& file) {
    mirel::PNG image;
    image.open(new mirel::MemoryDataSource(file.data(), static_cast<int>(file.size()), false));
    image.load(2);
    uint8_t* pixels = nullptr;
    int size = 0;
    image.getData(&pixels, &size, nullptr, nullptr);
    benchmark::DoNotOptimize(pixels);
    // The size that getData reports is the byte count on which the throughput is based.
    return static_cast<size_t>(size);
}

// Read position within a file that someone else owns; the bounds check in readFromMemory keeps at
// from passing size.
struct Cursor {
    const uint8_t* data;
    size_t at, size;
};

void readFromMemory(png_structp png, png_bytep data, png_size_t length) {
    auto* cursor = static_cast<Cursor*>(png_get_io_ptr(png));
    // png_error does not return but jumps to the setjmp in decodeWithLibpng, so the copy below
    // runs only when enough bytes are left.
    if (cursor->at + length > cursor->size) png_error(png, "short read");
    std::memcpy(data, cursor->data + cursor->at, length);
    cursor->at += length;
}

size_t decodeWithLibpng(const std::vector<uint8_t>& file) {
    Cursor cursor{file.data(), 0, file.size()};
    png_structp png = png_create_read_struct_2(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr, nullptr,
                                               pngAllocate, pngRelease);
    png_infop info = png_create_info_struct(png);
    if (setjmp(png_jmpbuf(png))) throw std::runtime_error("libpng read failed");
    // libpng keeps the address of the local cursor, so reading has to be finished before this
    // function returns.
    png_set_read_fn(png, &cursor, readFromMemory);
    png_read_info(png, info);
    size_t rowBytes = png_get_rowbytes(png, info);
    int height = static_cast<int>(png_get_image_height(png, info));
    auto* pixels = new uint8_t[rowBytes * height];
    std::vector<png_bytep> rows(height);
    // png_read_image wants one pointer per row. They step through a single block, 4096 bytes apart
    // for 1024 RGBA pixels.
    for (int y = 0; y < height; y++) rows[y] = pixels + y * rowBytes;
    png_read_image(png, rows.data());
    // Reads on to the end of the file after the last row, so that part is included in the measured
    // time.
    png_read_end(png, nullptr);
    png_destroy_read_struct(&png, &info, nullptr);
    benchmark::DoNotOptimize(pixels);
    delete[] pixels;
    return rowBytes * height;
}

template <size_t (*Decode)(const std::vector<uint8_t>&)>
void runDecode(benchmark::State& state) {
    // Fetched before counting starts, so the memory of the encoder is not in the peak.
    const std::vector<uint8_t>& file = testPicture();
    // One decode ahead of the timed loop supplies the peak and the byte count. The timed decodes
    // then run with counting off, which leaves them only the cost of the size header and a test.
    startCounting();
    size_t bytes = Decode(file);
    size_t peak = stopCounting();
    for (auto _ : state) benchmark::DoNotOptimize(Decode(file));
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(bytes));
    state.counters["peak_heap_KiB"] = static_cast<double>(peak) / 1024.0;
    state.counters["file_KiB"] = static_cast<double>(file.size()) / 1024.0;
}

void BM_PngDecodeMirel(benchmark::State& state) { runDecode<decodeWithMirel>(state); }
void BM_PngDecodeLibpng(benchmark::State& state) { runDecode<decodeWithLibpng>(state); }

} // namespace

BENCHMARK(BM_PngDecodeMirel)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PngDecodeLibpng)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
