#pragma once

// A screenshot read back from its PNG file, as RGB bytes row by row from the top.

#include <string>
#include <vector>

struct ScreenshotPicture {
    int width = 0, height = 0;
    std::vector<unsigned char> rgb;
    // The three channels of a pixel added up.
    int sum(int x, int y) const { return sum(static_cast<size_t>(y) * static_cast<size_t>(width) + x); }
    int sum(size_t pixel) const { return rgb[3 * pixel] + rgb[3 * pixel + 1] + rgb[3 * pixel + 2]; }
};

// False when the file cannot be read as a PNG.
bool read_screenshot(const std::string& path, ScreenshotPicture& out);
