/*
 * Decodes a PNG file into packed RGB bytes with libpng's simplified API, reading the header first
 * for the size and then the pixels.
 */
#include "ScreenshotPicture.h"

#include <png.h>

bool read_screenshot(const std::string& path, ScreenshotPicture& out) {
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&image, path.c_str())) return false;
    // Chosen before PNG_IMAGE_SIZE, which depends on it: 4x2 pixels need 24 bytes.
    image.format = PNG_FORMAT_RGB;
    out.width = static_cast<int>(image.width);
    out.height = static_cast<int>(image.height);
    out.rgb.resize(PNG_IMAGE_SIZE(image));
    bool ok = png_image_finish_read(&image, nullptr, out.rgb.data(), 0, nullptr) != 0;
    png_image_free(&image);
    return ok;
}
