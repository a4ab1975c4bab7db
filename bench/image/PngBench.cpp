// PNG to RGBA (bytes R, G, B, A): the game's reader against libpng and
// libspng, from memory.
//
//   build/bench/image/bench_png [ROUNDS [SET]]
//
// Sets: a 1024 x 1024 RGBA picture whose rows take the five filters in turn;
// the same picture, and an RGB one, with every row Paeth-filtered; the
// 8-bit, non-interlaced PNGs under /usr/share (the kinds the game's reader
// takes); and those of them under 64 pixels a side, where the fixed cost of
// a decode shows. Each set is decoded by every reader once per round, in a
// rotating order; the table gives the median round and each peer's time over
// ours (above 1: ours is faster). The peers skip chunk CRCs, as ours does
// (they still check the zlib stream's Adler-32, which ours does not).
#include <png.h>
#include <spng.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "mirel/core/MemoryDataSource.h"
#include "mirel/image/PNG.h"

namespace {

using Bytes = std::vector<uint8_t>;

// Compares three PNG decoders on sets of files held in memory. main builds the sets from
// testPicture's encoded images and the files systemPngs finds, then hands them to runSet, which
// calls the decoders through the Readers table. A decoder takes the encoded bytes and a scratch
// buffer and returns the size of its output, or 0 when it has none. runSet first uses that size to
// check that the decoders agree, then times whole passes over the set and prints the medians.
struct PngSet {
    std::string name;
    std::string origin;
    std::vector<Bytes> files;
};

// libpng hands over the encoded stream in pieces, so each call appends to the vector registered
// with png_set_write_fn.
void writeToVector(png_structp png, png_bytep data, png_size_t length) {
    auto* out = static_cast<Bytes*>(png_get_io_ptr(png));
    out->insert(out->end(), data, data + length);
}

// Something like a texture: smooth gradients, soft noise and hard-edged
// blocks, with a translucent alpha ramp. filter -1: each row takes the next
// of the five filters in turn.
Bytes testPicture(int channels, int filter) {
    const int side = 1024;
    Bytes file;
    Bytes row(side * channels);
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    if (setjmp(png_jmpbuf(png))) throw std::runtime_error("libpng write failed");
    png_set_write_fn(png, &file, writeToVector, nullptr);
    png_set_IHDR(png, info, side, side, 8, channels == 4 ? PNG_COLOR_TYPE_RGB_ALPHA : PNG_COLOR_TYPE_RGB,
                 PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_set_compression_level(png, 6);
    png_write_info(png, info);
    // Indexed below by (y + 4) % 5, so row 0 takes Paeth, row 1 none, row 2 Sub, and row 5 Paeth
    // again.
    const int filters[5] = {PNG_FILTER_NONE, PNG_FILTER_SUB, PNG_FILTER_UP, PNG_FILTER_AVG, PNG_FILTER_PAETH};
    uint32_t noise = 1;
    for (int y = 0; y < side; y++) {
        for (int x = 0; x < side; x++) {
            noise = noise * 1664525u + 1013904223u;
            int soft = static_cast<int>((noise >> 24) & 15);
            // Tiles of 64 pixels, solid where the tile column and row add up to a multiple of 3.
            // Pixel (70, 130) lies in tile (1, 2), sum 3, so it is in a block.
            bool block = ((x >> 6) + (y >> 6)) % 3 == 0;
            uint8_t* p = row.data() + x * channels;
            // The cast keeps the low byte: at x = 1020 with soft = 15 the sum is 255 + 15 = 270,
            // stored as 14.
            p[0] = static_cast<uint8_t>(block ? 200 : (x >> 2) + soft);
            p[1] = static_cast<uint8_t>(block ? 40 : (y >> 2) + soft);
            p[2] = static_cast<uint8_t>(((x + y) >> 3) + soft);
            // Falls from 255 at the left edge to 255 - 127 = 128 at the right.
            if (channels == 4) p[3] = static_cast<uint8_t>(255 - (x >> 3));
        }
        // Paeth first: libpng keeps the row above only when the first row's
        // filter needs it.
        png_set_filter(png, PNG_FILTER_TYPE_BASE, filter < 0 ? filters[(y + 4) % 5] : filter);
        png_write_row(png, row.data());
    }
    png_write_end(png, info);
    png_destroy_write_struct(&png, &info);
    return file;
}

// 8 bits per sample, not interlaced: what the game's reader takes.
bool readable(const Bytes& f) {
    static const uint8_t signature[8] = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};
    // 33 bytes are the 8-byte signature and the whole IHDR chunk: length, type, 13 bytes of data
    // and CRC. The size test comes first so that the fixed offsets used here and in side() lie
    // inside the file.
    if (f.size() < 33 || std::memcmp(f.data(), signature, 8) != 0 || std::memcmp(f.data() + 12, "IHDR", 4) != 0)
        return false;
    const int depth = f[24], colour = f[25], interlace = f[28];
    return depth == 8 && interlace == 0 && (colour == 0 || colour == 2 || colour == 3 || colour == 4 || colour == 6);
}

// Reads a big-endian 32-bit number. PNG keeps the width at offset 16 and the height at 20; the
// caller must know that at + 3 is inside the file.
uint32_t side(const Bytes& f, int at) {
    return uint32_t(f[at]) << 24 | uint32_t(f[at + 1]) << 16 | uint32_t(f[at + 2]) << 8 | f[at + 3];
}

// Fills both sets in one walk: a file that goes into icons goes into all as well, so the small
// pictures are measured twice.
void systemPngs(PngSet& all, PngSet& icons) {
    std::vector<std::filesystem::path> paths;
    std::error_code ec;
    // With the error_code overloads a failure to open or advance ends the walk instead of
    // throwing, and the paths found so far are used.
    for (auto it = std::filesystem::recursive_directory_iterator("/usr/share", ec);
         !ec && it != std::filesystem::recursive_directory_iterator(); it.increment(ec)) {
        // Skipping links keeps one picture from being counted again under its other names.
        if (!it->is_symlink(ec) && it->is_regular_file(ec) && it->path().extension() == ".png")
            paths.push_back(it->path());
    }
    // Directory order is unspecified; sorting gives the same decode order from run to run.
    std::sort(paths.begin(), paths.end());
    for (const auto& path : paths) {
        FILE* f = std::fopen(path.c_str(), "rb");
        if (!f) continue;
        Bytes file;
        uint8_t buffer[65536];
        size_t n;
        while ((n = std::fread(buffer, 1, sizeof buffer, f)) > 0) file.insert(file.end(), buffer, buffer + n);
        std::fclose(f);
        // readable must be asked first, because side() reads bytes 16 to 23 without a check of its
        // own.
        if (!readable(file) || side(file, 16) * side(file, 20) > 4096u * 4096u) continue;
        // The copy for icons has to be made before the next line moves the bytes away.
        if (side(file, 16) < 64 && side(file, 20) < 64) icons.files.push_back(file);
        all.files.push_back(std::move(file));
    }
}

// The second parameter is unused and is there to fit the signature in Reader. The data source is
// given the file's own bytes, so the file must outlive the decode.
size_t decodeOurs(const Bytes& file, Bytes&) {
    mirel::PNG image;
    image.open(new mirel::MemoryDataSource(file.data(), static_cast<int>(file.size()), false));
    image.load(2);
    uint8_t* pixels = nullptr;
    int size = 0;
    image.getData(&pixels, &size, nullptr, nullptr);
    return pixels ? static_cast<size_t>(size) : 0;
}

// A read position in borrowed bytes; at never passes size, since readFromMemory checks before it
// advances.
struct Cursor {
    const uint8_t* data;
    size_t at, size;
};

void readFromMemory(png_structp png, png_bytep data, png_size_t length) {
    auto* cursor = static_cast<Cursor*>(png_get_io_ptr(png));
    // png_error does not return: it jumps to the setjmp in decodeLibpng, so the copy below is not
    // reached on a short file.
    if (cursor->at + length > cursor->size) png_error(png, "short read");
    std::memcpy(data, cursor->data + cursor->at, length);
    cursor->at += length;
}

void ignoreWarning(png_structp, png_const_charp) {}

// Decodes into out, whose capacity survives from one call to the next, so the buffer grows only
// when a picture needs more than the earlier ones did.
size_t decodeLibpng(const Bytes& file, Bytes& out) {
    Cursor cursor{file.data(), 0, file.size()};
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, ignoreWarning);
    png_infop info = png_create_info_struct(png);
    // libpng errors in the calls below come back here with a nonzero value; the structures are
    // freed and 0 reports the failure.
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_read_struct(&png, &info, nullptr);
        return 0;
    }
    png_set_crc_action(png, PNG_CRC_QUIET_USE, PNG_CRC_QUIET_USE);
    png_set_read_fn(png, &cursor, readFromMemory);
    png_read_info(png, info);
    // Expansion turns palettes into RGB and transparency entries into alpha, the next call turns
    // grey into RGB, and the filler adds an opaque fourth byte where there is no alpha. The result
    // is four bytes a pixel for the accepted colour types.
    png_set_expand(png);
    png_set_gray_to_rgb(png);
    png_set_filler(png, 0xFF, PNG_FILLER_AFTER);
    // Has to follow the transformation calls: it makes png_get_rowbytes report the converted row,
    // 4096 bytes for a width of 1024.
    png_read_update_info(png, info);
    const size_t rowBytes = png_get_rowbytes(png, info);
    const size_t height = png_get_image_height(png, info);
    out.resize(rowBytes * height);
    std::vector<png_bytep> rows(height);
    // The row pointers point into one block without gaps, the layout the other decoders' sizes are
    // compared with.
    for (size_t y = 0; y < height; y++) rows[y] = out.data() + y * rowBytes;
    png_read_image(png, rows.data());
    png_read_end(png, nullptr);
    png_destroy_read_struct(&png, &info, nullptr);
    return rowBytes * height;
}

size_t decodeLibspng(const Bytes& file, Bytes& out) {
    spng_ctx* ctx = spng_ctx_new(0);
    spng_set_crc_action(ctx, SPNG_CRC_USE, SPNG_CRC_USE);
    spng_set_png_buffer(ctx, file.data(), file.size());
    size_t size = 0;
    // A nonzero return is an error. Size 0 then skips the decode and goes back as the failure
    // value.
    if (spng_decoded_image_size(ctx, SPNG_FMT_RGBA8, &size) != 0) size = 0;
    out.resize(size);
    if (size && spng_decode_image(ctx, out.data(), size, SPNG_FMT_RGBA8, 0) != 0) size = 0;
    spng_ctx_free(ctx);
    return size;
}

struct Reader {
    const char* name;
    size_t (*decode)(const Bytes&, Bytes&);
};

// Our reader must stay at index 0: runSet takes median[0] as the base of the printed ratios.
const Reader Readers[] = {{"ours", decodeOurs}, {"libpng", decodeLibpng}, {"libspng", decodeLibspng}};
constexpr size_t ReaderCount = sizeof Readers / sizeof Readers[0];

double seconds(std::chrono::steady_clock::duration d) { return std::chrono::duration<double>(d).count(); }

// The untimed first pass compares sizes, not pixels, and ends the program on a mismatch. It also
// grows scratch to the largest output, so the timed rounds need no growth.
void runSet(const PngSet& set, int rounds) {
    if (set.files.empty()) return;
    Bytes scratch;
    size_t pixelBytes = 0;
    for (const Bytes& f : set.files) {
        size_t ours = decodeOurs(f, scratch);
        for (const Reader& r : Readers) {
            if (r.decode(f, scratch) != ours) {
                std::printf("%s: %s gives another size\n", set.name.c_str(), r.name);
                std::exit(1);
            }
        }
        pixelBytes += ours;
    }
    std::vector<double> times[ReaderCount];
    for (int round = 0; round < rounds; round++) {
        for (size_t k = 0; k < ReaderCount; k++) {
            // Rotates who goes first: round 0 runs 0, 1, 2, round 1 runs 1, 2, 0 and round 2 runs
            // 2, 0, 1.
            size_t i = (k + size_t(round)) % ReaderCount;
            auto start = std::chrono::steady_clock::now();
            for (const Bytes& f : set.files) Readers[i].decode(f, scratch);
            times[i].push_back(seconds(std::chrono::steady_clock::now() - start));
        }
    }
    double median[ReaderCount];
    for (size_t i = 0; i < ReaderCount; i++) {
        std::sort(times[i].begin(), times[i].end());
        // For an even count this is the upper of the two middle values: of 4 rounds, the third
        // fastest. It needs at least one round, which main ensures.
        median[i] = times[i][times[i].size() / 2];
    }
    std::printf("%-14s %4zu files %8.2f MB of RGBA  (%s)\n", set.name.c_str(), set.files.size(),
                double(pixelBytes) / 1e6, set.origin.c_str());
    for (size_t i = 0; i < ReaderCount; i++) {
        // One file of 4,194,304 result bytes with a median of 0.01 s prints 419.4 MB/s and
        // 10000.00 us/file.
        std::printf("    %-8s %8.1f MB/s %9.2f us/file", Readers[i].name, double(pixelBytes) / 1e6 / median[i],
                    1e6 * median[i] / double(set.files.size()));
        if (i) std::printf("   %s / ours = %.2f", Readers[i].name, median[i] / median[0]);
        std::printf("\n");
    }
}

} // namespace

int main(int argc, char** argv) {
    // atoi gives 0 for text that is not a number, and max raises that to one round.
    const int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 9;
    PngSet all{"system", "8-bit PNGs under /usr/share", {}};
    PngSet icons{"system<64px", "those under 64 pixels a side", {}};
    systemPngs(all, icons);
    const PngSet sets[] = {
        {"all-filters", "1024 x 1024 RGBA, the five filters in turn", {testPicture(4, -1)}},
        {"paeth-rgba", "1024 x 1024 RGBA, every row Paeth", {testPicture(4, PNG_FILTER_PAETH)}},
        {"paeth-rgb", "1024 x 1024 RGB, every row Paeth", {testPicture(3, PNG_FILTER_PAETH)}},
        all,
        icons,
    };
    // The name must match in full. The sets have been built by now, so choosing one saves decoding
    // time but not the setup.
    for (const PngSet& set : sets)
        if (argc <= 2 || set.name == argv[2]) runSet(set, rounds);
    return 0;
}
