// PNG encoding into memory through libpng, its errors turned into exceptions.

#include "data/PngWriter.h"

#include <png.h>

#include <string>

namespace datagen {

namespace {

// Turns an RGBA image into PNG bytes by feeding libpng one row at a time, while this callback
// appends whatever libpng emits to the vector registered as its io pointer. Failures leave as
// GeneratorError, and the state struct releases libpng's memory on the way out.
void append_bytes(png_structp png, png_bytep data, png_size_t length) {
    auto* out = static_cast<std::vector<uint8_t>*>(png_get_io_ptr(png));
    out->insert(out->end(), data, data + length);
}

void no_flush(png_structp) {}

// libpng requires that an error handler does not return, which the throw ensures.
[[noreturn]] void on_error(png_structp, png_const_charp message) {
    throw GeneratorError(std::string("PNG encoding failed: ") + message);
}

void on_warning(png_structp, png_const_charp) {}

// libpng's own state, released on every way out (its errors arrive as exceptions).
struct PngWriteState {
    png_structp png = nullptr;
    png_infop info = nullptr;
    // Copes with a null png or info, so it also fits the exits where creating either one failed.
    ~PngWriteState() { png_destroy_write_struct(&png, &info); }
};

} // namespace

std::vector<uint8_t> encode_png(const RgbaImage& image, PngChannels channels) {
    // Widening to size_t before multiplying keeps large dimensions from overflowing int.
    if (image.width <= 0 || image.height <= 0 || image.pixels.size() != size_t(image.width) * size_t(image.height) * 4)
        throw GeneratorError("PNG encoding failed: image size does not match its pixels");

    const int bytes_per_pixel = channels == PngChannels::Rgb ? 3 : 4;
    std::vector<uint8_t> row(size_t(image.width) * bytes_per_pixel);
    std::vector<uint8_t> out;

    PngWriteState state;
    state.png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, on_error, on_warning);
    if (!state.png) throw GeneratorError("PNG encoding failed: out of memory");
    state.info = png_create_info_struct(state.png);
    if (!state.info) throw GeneratorError("PNG encoding failed: out of memory");

    // Output must be redirected before png_write_info, which already emits bytes.
    png_set_write_fn(state.png, &out, append_bytes, no_flush);
    png_set_compression_level(state.png, 9);
    png_set_IHDR(state.png, state.info, png_uint_32(image.width), png_uint_32(image.height), 8,
                 channels == PngChannels::Rgb ? PNG_COLOR_TYPE_RGB : PNG_COLOR_TYPE_RGB_ALPHA, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(state.png, state.info);

    const uint8_t* src = image.pixels.data();
    for (int y = 0; y < image.height; ++y) {
        // The source advances four bytes per pixel even when three are kept: with Rgb, pixel 2 is
        // read from offset 8 and stored at 6.
        for (int x = 0; x < image.width; ++x, src += 4)
            for (int c = 0; c < bytes_per_pixel; ++c) row[size_t(x) * bytes_per_pixel + c] = src[c];
        png_write_row(state.png, row.data());
    }
    // Flushes the remaining compressed data and the closing chunk; `out` is not a complete file
    // before this.
    png_write_end(state.png, nullptr);
    return out;
}

} // namespace datagen
