#pragma once

// The desktop icon's sizes, its painter and the writer that puts it beside the archive.

#include <cstdint>
#include <string>
#include <vector>

#include "data/RgbaImage.h"

namespace datagen {

// The desktop icon: a wrapped present with a bow, seen from above a corner, on
// a transparent ground.
constexpr const char* IconName = "frimble";
constexpr int IconSizes[] = {48, 128, 256}; // pixels, square
// The sizes the game gives its window (_NET_WM_ICON), as the archive members
// icon/frimble-S.png.
constexpr int WindowIconSizes[] = {16, 32, 48};

// Paints the icon at `size` by `size` pixels with straight (not premultiplied) alpha.
RgbaImage paint_icon(int size);

// A Windows icon file holding the pictures as 32-bit bitmaps (BGRA with
// alpha, rows from the bottom, an all-clear AND mask), in the order given.
std::vector<uint8_t> encode_ico(const std::vector<RgbaImage>& pictures);

// Writes the icon at every size as icons/hicolor/SxS/apps/frimble.png in the
// folder that holds `archive` (the freedesktop icon theme layout, ready to be
// installed under share/), and icons/frimble.ico with the window sizes for
// the Windows program's resource. Throws GeneratorError when a file cannot
// be written.
void write_icons_beside(const std::string& archive);

} // namespace datagen
