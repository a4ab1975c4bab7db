// Renders the font texture's glyphs through FreeType and fits each to its cell width.

#include "data/font/Font.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_OUTLINE_H

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <initializer_list>
#include <tuple>
#include <string>
#include <vector>

#include "data/GeneratorError.h"
#include "assets/GlyphWidths.h"

namespace {

constexpr int ImageSize = 512; // pixels, square
constexpr int Cells = 16;      // per row and per column
constexpr int CellSize = ImageSize / Cells;
constexpr int FirstCode = 32;
constexpr int LastPrintable = 126; // 127 (DEL) and 128..159 have no glyph
constexpr int SecondSet = 128;     // cell where the set starts again
constexpr int PixelSize = 26;      // em size the glyphs are rendered at
constexpr int Baseline = 25;       // rows from the top of a cell
// The second set's table asks for up to 45 pixels, more than a cell holds;
// a pixel of gap on each side keeps neighbours apart under filtering.
constexpr int MaxInk = CellSize - 2;
constexpr const char* FontPaths[] = {
    "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf",
    "/usr/share/fonts/truetype/dejavu/DejaVuSansMono-Bold.ttf",
};
constexpr int FaceCount = 2;
constexpr int ProportionalFace = 0;
constexpr int MonospacedFace = 1;
constexpr FT_Pos MonospacedEmbolden = 72; // 26.6 pixels: 1.1, its stems to the other face's weight
constexpr double StemWidth = 4.7;         // pixels, a vertical stem of either face at this size
constexpr double MaxWiden = 1.5;          // a glyph is drawn at most this much wider, or narrower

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
    int top = 0; // rows above the baseline
    std::vector<uint8_t> coverage;
};

// A glyph of `face` drawn `widen` times its width (16.16) with its vertical
// strokes thickened by `embolden` (26.6 pixels, negative to thin them).
Glyph render(FT_Face face, int code, FT_Fixed widen, FT_Pos embolden) {
    FT_Matrix matrix = {widen, 0, 0, 0x10000};
    FT_Set_Transform(face, &matrix, nullptr);
    const bool failed = FT_Load_Char(face, FT_ULong(code), FT_LOAD_DEFAULT) ||
                        (embolden && FT_Outline_EmboldenXY(&face->glyph->outline, embolden, 0)) ||
                        FT_Render_Glyph(face->glyph, FT_RENDER_MODE_NORMAL);
    FT_Set_Transform(face, nullptr, nullptr);
    if (failed) throw datagen::GeneratorError("FreeType cannot render character " + std::to_string(code));
    const FT_Bitmap& bitmap = face->glyph->bitmap;
    if (bitmap.pixel_mode != FT_PIXEL_MODE_GRAY)
        throw datagen::GeneratorError("FreeType gave no grey bitmap for character " + std::to_string(code));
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

// Column `x` of a glyph, all rows.
std::vector<uint8_t> column(const Glyph& g, int x) {
    std::vector<uint8_t> out(size_t(g.rows));
    for (int y = 0; y < g.rows; ++y) out[size_t(y)] = g.coverage[size_t(y) * g.width + x];
    return out;
}

// What copying or dropping a column costs the look: every row it inks, and
// more for the half-covered rows of a stroke's soft edge, which smear into
// grey bars when repeated. Columns across a counter or along a bar are cheap.
constexpr int FullInk = 224;
constexpr int SoftEdgeCost = 3;
int column_cost(const Glyph& g, int x) {
    int cost = 0;
    for (int y = 0; y < g.rows; ++y) {
        const uint8_t v = g.coverage[size_t(y) * g.width + x];
        if (v) cost += v >= FullInk ? 1 : SoftEdgeCost;
    }
    return cost;
}

// The cheapest column inside the glyph (its edges keep their anti-aliasing),
// preferring the side that has changed less so the glyph stays balanced,
// then the column nearest the middle.
int lightest_column(const Glyph& g, int changedLeft, int changedRight) {
    const int first = g.width > 2 ? 1 : 0, last = g.width > 2 ? g.width - 2 : g.width - 1;
    const double middle = (g.width - 1) / 2.0;
    int best = first;
    auto score = [&](int x) {
        const bool left = x < middle;
        const int changed = left ? changedLeft : changedRight;
        return std::make_tuple(column_cost(g, x), changed, std::abs(x - middle));
    };
    for (int x = first + 1; x <= last; ++x)
        if (score(x) < score(best)) best = x;
    return best;
}

// Brings a glyph to `width` columns without touching its strokes: columns
// are repeated or taken out where it costs least (across counters, along
// bars and serifs), so an "n" grows wider counters and an "I" longer serifs
// while every stem keeps the weight it was drawn with.
Glyph fit_width(Glyph g, int width) {
    int changedLeft = 0, changedRight = 0;
    while (g.width != width && g.width > 0) {
        const int x = lightest_column(g, changedLeft, changedRight);
        (x < (g.width - 1) / 2.0 ? changedLeft : changedRight) += 1;
        const int newWidth = g.width < width ? g.width + 1 : g.width - 1;
        const std::vector<uint8_t> copy = column(g, x);
        std::vector<uint8_t> out(size_t(newWidth) * size_t(g.rows));
        for (int y = 0; y < g.rows; ++y) {
            const uint8_t* src = &g.coverage[size_t(y) * g.width];
            uint8_t* dst = &out[size_t(y) * newWidth];
            if (newWidth > g.width) {
                std::copy(src, src + x + 1, dst);
                dst[x + 1] = copy[size_t(y)];
                std::copy(src + x + 1, src + g.width, dst + x + 2);
            } else {
                std::copy(src, src + x, dst);
                std::copy(src + x + 1, src + g.width, dst + x);
            }
        }
        g.coverage = std::move(out);
        g.width = newWidth;
    }
    return g;
}

// True for a glyph no wider than tall whose every column inks most of its
// rows, as dots and single upright strokes: there is no bar, serif or
// counter to lengthen. (A dash is solid too, but a bar itself.)
constexpr double SolidShare = 0.9;
bool solid(const Glyph& g) {
    int inkedRows = 0;
    for (int y = 0; y < g.rows; ++y)
        for (int x = 0; x < g.width; ++x)
            if (g.coverage[size_t(y) * g.width + x]) {
                ++inkedRows;
                break;
            }
    for (int x = 1; x + 1 < g.width; ++x) { // inside the soft edges
        int rows = 0;
        for (int y = 0; y < g.rows; ++y) rows += g.coverage[size_t(y) * g.width + x] != 0;
        if (rows < SolidShare * inkedRows) return false;
    }
    return g.width > 0 && g.width <= inkedRows;
}

int ink_width(int cell) { return GlyphWidths[cell] < MaxInk ? GlyphWidths[cell] : MaxInk; }

// How far a glyph is from `width`: 1 is not at all.
double mismatch(const Glyph& g, int width) {
    if (g.width == 0) return 1e9;
    const double a = double(g.width), b = double(width);
    return a > b ? a / b : b / a;
}

// The monospaced face draws "I" with serifs, "l" with a tail and "1" with a
// flag and a foot, so the three never look alike. Every other glyph comes
// from the face whose own width is nearer the table's, so there is less to
// fit: the monospaced one's serifs give narrow letters bars to grow along.
//
// A glyph far from its width is first drawn wider or narrower, by at most
// half, its stems thinned or thickened back to their weight, so a wide "a"
// is an extended a rather than one with a long bar; the columns do the rest.
Glyph make_glyph(const FreeType& ft, int code, int width) {
    const bool serifed = code == 'I' || code == 'l' || code == '1';
    Glyph mono = render(ft.face(MonospacedFace), code, 0x10000, MonospacedEmbolden);
    Glyph proportional = render(ft.face(ProportionalFace), code, 0x10000, 0);
    const bool useMono = serifed || mismatch(mono, width) < mismatch(proportional, width);
    const int face = useMono ? MonospacedFace : ProportionalFace;
    const Glyph& natural = useMono ? mono : proportional;
    if (serifed) return fit_width(natural, width);
    // Dots and single strokes (".", ":", "!", "|") have nothing to lengthen:
    // widened they only smear, so they keep their shape, centred in the
    // width the table gives them.
    if (solid(natural)) return natural;
    // Stems keep StemWidth whatever the widening, so only the rest of the
    // glyph has to reach the table's width.
    double widen = double(width - StemWidth) / double(natural.width - StemWidth);
    widen = std::min(MaxWiden, std::max(1.0 / MaxWiden, widen));
    const FT_Pos embolden = (useMono ? MonospacedEmbolden : 0) + FT_Pos(std::lround(StemWidth * (1.0 - widen) * 64.0));
    return fit_width(render(ft.face(face), code, FT_Fixed(std::lround(widen * 65536.0)), embolden), width);
}

void place(RgbaImage& image, int cell, const Glyph& g) {
    const int width = g.width;
    const std::vector<uint8_t>& ink = g.coverage;
    const int left = (cell % Cells) * CellSize + (CellSize - width) / 2;
    const int cellTop = (cell / Cells) * CellSize;
    for (int y = 0; y < g.rows; ++y) {
        const int row = Baseline - g.top + y;
        if (row < 0 || row >= CellSize)
            throw datagen::GeneratorError("a glyph of cell " + std::to_string(cell) + " does not fit its cell");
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
            const Glyph g = make_glyph(ft, code, ink_width(cell));
            if (g.width == 0) continue;
            place(image, cell, g);
        }
    }
    return image;
}
