#pragma once

// Saves the back buffer of the current OpenGL context as an RGB PNG file;
// false (with the reason on standard error) when the file cannot be written.
bool save_screenshot(const char* path, int width, int height);
