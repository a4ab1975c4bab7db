#include "data/font/Font.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <string>

#include "data/GeneratorError.h"
#include "data/font/GlyphWidths.h"

namespace {

constexpr int ImageSize = 512;            // pixels, square
constexpr int Cells = 16;                 // per row and per column
constexpr int CellSize = ImageSize / Cells;
constexpr int FirstCode = 32;
constexpr int LastPrintable = 126;        // 127 (DEL) and 128..159 have no glyph
constexpr int SecondSet = 128;            // cell where the set starts again
constexpr int PixelSize = 24;             // em size the glyphs are rendered at
constexpr int Baseline = 24;              // rows from the top of a cell
// The second set's table asks for up to 45 pixels, more than a cell holds;
// a pixel of gap on each side keeps neighbours apart under filtering.
constexpr int MaxInk = CellSize - 2;
constexpr const char* FontPath = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";

class FreeType {
public:
    FreeType() {
        if (FT_Init_FreeType(&m_library)) throw datagen::GeneratorError("FreeType would not start");
        if (FT_New_Face(m_library, FontPath, 0, &m_face)) {
            FT_Done_FreeType(m_library);
            throw datagen::GeneratorError(std::string("cannot open the font ") + FontPath +
                                          " (Debian package fonts-dejavu-core)");
        }
        if (FT_Set_Pixel_Sizes(m_face, 0, PixelSize)) {
            FT_Done_Face(m_face);
            FT_Done_FreeType(m_library);
            throw datagen::GeneratorError("the font has no scalable size");
        }
    }
    ~FreeType() {
        FT_Done_Face(m_face);
        FT_Done_FreeType(m_library);
    }
    FreeType(const FreeType&) = delete;
    FreeType& operator=(const FreeType&) = delete;

    FT_Face face() const { return m_face; }

private:
    FT_Library m_library = nullptr;
    FT_Face m_face = nullptr;
};

// One rendered glyph: coverage rows, trimmed to its inked columns.
struct Glyph {
    int width = 0;
    int rows = 0;
    int top = 0;                  // rows above the baseline
    std::vector<uint8_t> coverage;
};

Glyph render(FT_Face face, int code) {
    if (FT_Load_Char(face, FT_ULong(code), FT_LOAD_RENDER))
        throw datagen::GeneratorError("FreeType cannot render character " + std::to_string(code));
    const FT_Bitmap& bitmap = face->glyph->bitmap;
    if (bitmap.pixel_mode != FT_PIXEL_MODE_GRAY)
        throw datagen::GeneratorError("FreeType gave no grey bitmap for character " +
                                      std::to_string(code));
    const int width = int(bitmap.width);
    const int rows = int(bitmap.rows);
    int first = width, last = -1;
    for (int y = 0; y < rows; ++y) {
        const uint8_t* line = bitmap.buffer + y * bitmap.pitch;
        for (int x = 0; x < width; ++x) {
            if (!line[x]) continue;
            if (x < first) first = x;
            if (x > last) last = x;
        }
    }
    Glyph g;
    if (last < first) return g;
    g.width = last - first + 1;
    g.rows = rows;
    g.top = face->glyph->bitmap_top;
    g.coverage.resize(size_t(g.width) * size_t(rows));
    for (int y = 0; y < rows; ++y)
        for (int x = 0; x < g.width; ++x)
            g.coverage[size_t(y) * g.width + x] = bitmap.buffer[y * bitmap.pitch + first + x];
    return g;
}

// Box-filter resampling of each row to `width` columns. A column that
// receives any ink keeps at least 1 of coverage, so the ink spans exactly
// `width` columns.
std::vector<uint8_t> resample(const Glyph& g, int width) {
    std::vector<uint8_t> out(size_t(width) * size_t(g.rows), 0);
    const double scale = double(g.width) / double(width);  // source columns per output column
    for (int y = 0; y < g.rows; ++y) {
        const uint8_t* src = &g.coverage[size_t(y) * g.width];
        for (int x = 0; x < width; ++x) {
            const double from = x * scale;
            const double to = from + scale;
            double sum = 0.0;
            for (int s = int(from); s < g.width && s < to; ++s) {
                const double left = s > from ? s : from;
                const double right = s + 1 < to ? s + 1 : to;
                if (right > left) sum += src[s] * (right - left);
            }
            const double value = sum / scale;
            int v = int(value + 0.5);
            if (v == 0 && value > 0.0) v = 1;
            if (v > 255) v = 255;
            out[size_t(y) * width + x] = uint8_t(v);
        }
    }
    return out;
}

void place(RgbaImage& image, int cell, const Glyph& g) {
    const int width = GlyphWidths[cell] < MaxInk ? GlyphWidths[cell] : MaxInk;
    const std::vector<uint8_t> ink = resample(g, width);
    const int left = (cell % Cells) * CellSize + (CellSize - width) / 2;
    const int cellTop = (cell / Cells) * CellSize;
    for (int y = 0; y < g.rows; ++y) {
        const int row = Baseline - g.top + y;
        if (row < 0 || row >= CellSize)
            throw datagen::GeneratorError("a glyph of cell " + std::to_string(cell) +
                                          " does not fit its cell");
        for (int x = 0; x < width; ++x) {
            const size_t at = (size_t(cellTop + row) * ImageSize + size_t(left + x)) * 4;
            image.pixels[at + 3] = ink[size_t(y) * width + x];
        }
    }
}

} // namespace

RgbaImage font_image() {
    RgbaImage image;
    image.width = ImageSize;
    image.height = ImageSize;
    image.pixels.assign(size_t(ImageSize) * ImageSize * 4, 0);
    // White everywhere, so filtering at glyph edges never darkens them.
    for (size_t i = 0; i < image.pixels.size(); i += 4)
        image.pixels[i] = image.pixels[i + 1] = image.pixels[i + 2] = 255;

    FreeType ft;
    for (int code = FirstCode + 1; code <= LastPrintable; ++code) {
        const Glyph g = render(ft.face(), code);
        if (g.width == 0) continue;
        place(image, code - FirstCode, g);
        place(image, SecondSet + code - FirstCode, g);
    }
    return image;
}
