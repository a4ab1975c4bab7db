/*
 * Reads the back buffer into memory, then writes it out through libpng. Call it after drawing and
 * before the buffers are swapped.
 */
#include "app/viewer/Screenshot.h"

#include <GL/gl.h>
#include <png.h>

#include <cstdio>
#include <vector>

bool save_screenshot(const char* path, int width, int height) {
    const size_t row = static_cast<size_t>(width) * 3;
    std::vector<unsigned char> pixels(row * static_cast<size_t>(height));
    glFinish();
    glReadBuffer(GL_BACK);
    // Packs rows tightly to match row; the default alignment of 4 would pad a 641-pixel row from
    // 1923 to 1924 bytes and overrun the buffer.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, width, height, GL_RGB, GL_UNSIGNED_BYTE, pixels.data());

    FILE* file = std::fopen(path, "wb");
    if (!file) {
        std::perror(path);
        return false;
    }
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    // libpng reports later errors by jumping back here, so this branch also cleans up after a
    // failed write.
    if (!png || !info || setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        std::fclose(file);
        std::fprintf(stderr, "%s: cannot write the PNG file\n", path);
        return false;
    }
    png_init_io(png, file);
    png_set_IHDR(png, info, static_cast<png_uint_32>(width), static_cast<png_uint_32>(height), 8, PNG_COLOR_TYPE_RGB,
                 PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    // OpenGL's rows run bottom to top.
    for (int y = height - 1; y >= 0; y--) png_write_row(png, &pixels[row * static_cast<size_t>(y)]);
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    // Buffered bytes may reach the file only now, so a failed close counts as a failed save.
    return std::fclose(file) == 0;
}
