// Reads the back buffer into a top-down RGB frame and writes it out as a PNG.

#include "app/viewer/Screenshot.h"

#include <GL/gl.h>
#include <png.h>

#include <algorithm>
#include <cstdio>

FrameImage read_back_buffer(int width, int height) {
    FrameImage image;
    image.width = width;
    image.height = height;
    const size_t row = static_cast<size_t>(width) * 3;
    std::vector<uint8_t> bottom_up(row * static_cast<size_t>(height));
    glFinish();
    glReadBuffer(GL_BACK);
    // Packs rows without padding, as the buffer is sized. With the default alignment of 4, a width
    // of 5 would take 16 bytes a row instead of 15 and overrun it.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, width, height, GL_RGB, GL_UNSIGNED_BYTE, bottom_up.data());
    // OpenGL's rows run bottom to top.
    image.rgb.resize(bottom_up.size());
    for (int y = 0; y < height; y++) {
        // For a height of 480, output row 0 comes from row 479 of the read.
        const uint8_t* from = &bottom_up[row * static_cast<size_t>(height - 1 - y)];
        std::copy(from, from + row, &image.rgb[row * static_cast<size_t>(y)]);
    }
    return image;
}

bool save_png(const char* path, const FrameImage& image) {
    FILE* file = std::fopen(path, "wb");
    if (!file) {
        std::perror(path);
        return false;
    }
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    // libpng reports errors by jumping back to this setjmp, so a failure in a later png call also
    // lands in this branch, which frees the structs and closes the file.
    if (!png || !info || setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        std::fclose(file);
        std::fprintf(stderr, "%s: cannot write the PNG file\n", path);
        return false;
    }
    png_init_io(png, file);
    png_set_IHDR(png, info, static_cast<png_uint_32>(image.width), static_cast<png_uint_32>(image.height), 8,
                 PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    for (int y = 0; y < image.height; y++) png_write_row(png, const_cast<uint8_t*>(image.pixel(0, y)));
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    // Closing flushes the buffered bytes, so a full disk may show only here; its result decides
    // success.
    return std::fclose(file) == 0;
}

// Call it after drawing and before the buffers are swapped, since a swap leaves the back buffer's
// contents undefined.
bool save_screenshot(const char* path, int width, int height) {
    return save_png(path, read_back_buffer(width, height));
}
