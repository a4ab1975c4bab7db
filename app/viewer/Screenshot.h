#pragma once

// Reads the back buffer of the current OpenGL context and saves frames as PNG.

#include <cstddef>
#include <cstdint>
#include <vector>

// An RGB frame, rows from the top.
struct FrameImage {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> rgb;

    const uint8_t* pixel(int x, int y) const { return &rgb[(static_cast<size_t>(y) * width + x) * 3]; }
};

// The back buffer as it is now, after the drawing has finished.
FrameImage read_back_buffer(int width, int height);

// False (with the reason on standard error) when the file cannot be written.
bool save_png(const char* path, const FrameImage& image);

// Both at once.
bool save_screenshot(const char* path, int width, int height);
