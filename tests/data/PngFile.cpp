// Decodes a PNG in memory through libpng, keeping the header as stored.

#include "tests/data/PngFile.h"

#include <png.h>

#include <cstring>
#include <stdexcept>
#include <string>

namespace datatest {

namespace {

// Drives libpng's read sequence over a byte vector instead of a file. decode_png registers a
// Source, from which libpng pulls data through read_bytes, and on_error turns libpng's failures
// into exceptions. No transformations are requested, so the header fields and pixels come out in
// the stored format.
struct Source {
    const std::vector<uint8_t>* bytes;
    size_t pos;
};

void read_bytes(png_structp png, png_bytep out, png_size_t n) {
    auto* src = static_cast<Source*>(png_get_io_ptr(png));
    // png_error does not return, so the copy below runs only when n bytes remain.
    if (n > src->bytes->size() - src->pos) png_error(png, "PNG data truncated");
    std::memcpy(out, src->bytes->data() + src->pos, n);
    src->pos += n;
}

// libpng requires that an error handler never return; throwing meets that.
[[noreturn]] void on_error(png_structp, png_const_charp message) {
    throw std::runtime_error(std::string("libpng: ") + message);
}

void on_warning(png_structp, png_const_charp) {}

struct ReadState {
    png_structp png = nullptr;
    png_infop info = nullptr;
    // Runs on the early return and on exceptions too, so no path needs its own cleanup.
    ~ReadState() { png_destroy_read_struct(&png, &info, nullptr); }
};

} // namespace

DecodedPng decode_png(const std::vector<uint8_t>& bytes) {
    ReadState state;
    state.png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, on_error, on_warning);
    state.info = png_create_info_struct(state.png);
    Source src{&bytes, 0};
    png_set_read_fn(state.png, &src, read_bytes);
    png_read_info(state.png, state.info);

    DecodedPng out;
    out.width = png_get_image_width(state.png, state.info);
    out.height = png_get_image_height(state.png, state.info);
    out.bit_depth = png_get_bit_depth(state.png, state.info);
    out.colour_type = png_get_color_type(state.png, state.info);
    out.interlace = png_get_interlace_type(state.png, state.info);
    out.channels = png_get_channels(state.png, state.info);
    if (out.bit_depth != 8) return out; // callers check the depth; the pixels stay empty

    const size_t row_bytes = png_get_rowbytes(state.png, state.info);
    out.pixels.resize(row_bytes * out.height);
    std::vector<png_bytep> rows(out.height);
    // libpng wants one pointer per row; these all point into the one buffer. With 33 RGBA pixels
    // across, row 1 starts at byte 132.
    for (uint32_t y = 0; y < out.height; ++y) rows[y] = out.pixels.data() + y * row_bytes;
    png_read_image(state.png, rows.data());
    png_read_end(state.png, nullptr);
    return out;
}

} // namespace datatest
