#include "data/font/Font.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <initializer_list>
#include <string>
#include <vector>

#include "data/GeneratorError.h"
#include "data/font/GlyphWidths.h"

namespace {

constexpr int ImageSize = 512;            // pixels, square
constexpr int Cells = 16;                 // per row and per column
constexpr int CellSize = ImageSize / Cells;
constexpr int FirstCode = 32;
constexpr int LastPrintable = 126;        // 127 (DEL) and 128..159 have no glyph
constexpr int SecondSet = 128;            // cell where the set starts again
constexpr int PixelSize = 26;             // em size the glyphs are rendered at
constexpr int Baseline = 25;              // rows from the top of a cell
// The second set's table asks for up to 45 pixels, more than a cell holds;
// a pixel of gap on each side keeps neighbours apart under filtering.
constexpr int MaxInk = CellSize - 2;
// Each glyph comes from whichever face is naturally nearer its table width:
// the monospaced face's serifed I, l, 1 and | stretch to a wide cell far
// better than the proportional face's bare strokes.
constexpr const char* FontPaths[] = {
    "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf",
    "/usr/share/fonts/truetype/dejavu/DejaVuSansMono-Bold.ttf",
};
constexpr int FaceCount = 2;

class FreeType {
public:
    FreeType() {
        if (FT_Init_FreeType(&m_library)) throw datagen::GeneratorError("FreeType would not start");
        for (int i = 0; i < FaceCount; ++i) {
            if (FT_New_Face(m_library, FontPaths[i], 0, &m_faces[i])) {
                release();
                throw datagen::GeneratorError(std::string("cannot open the font ") + FontPaths[i] +
                                              " (Debian package fonts-dejavu-core)");
            }
            if (FT_Set_Pixel_Sizes(m_faces[i], 0, PixelSize)) {
                release();
                throw datagen::GeneratorError(std::string("no scalable size in ") + FontPaths[i]);
            }
        }
    }
    ~FreeType() { release(); }
    FreeType(const FreeType&) = delete;
    FreeType& operator=(const FreeType&) = delete;

    FT_Face face(int i) const { return m_faces[i]; }

private:
    void release() {
        for (FT_Face& f : m_faces) {
            if (f) FT_Done_Face(f);
            f = nullptr;
        }
        if (m_library) FT_Done_FreeType(m_library);
        m_library = nullptr;
    }

    FT_Library m_library = nullptr;
    FT_Face m_faces[FaceCount] = {};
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

int ink_width(int cell) { return GlyphWidths[cell] < MaxInk ? GlyphWidths[cell] : MaxInk; }

// How far a glyph must be stretched or squeezed to reach `width`: 1 is not at all.
double distortion(const Glyph& g, int width) {
    if (g.width == 0) return 1e9;
    const double a = double(g.width), b = double(width);
    return a > b ? a / b : b / a;
}

Glyph best_glyph(const FreeType& ft, int code, int width) {
    Glyph best = render(ft.face(0), code);
    for (int i = 1; i < FaceCount; ++i) {
        Glyph other = render(ft.face(i), code);
        if (distortion(other, width) < distortion(best, width)) best = std::move(other);
    }
    return best;
}

void place(RgbaImage& image, int cell, const Glyph& g) {
    const int width = ink_width(cell);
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
        for (int cell : {code - FirstCode, SecondSet + code - FirstCode}) {
            const Glyph g = best_glyph(ft, code, ink_width(cell));
            if (g.width == 0) continue;
            place(image, cell, g);
        }
    }
    return image;
}
