// The room mesh: floor, ceiling and four walls of tiled cells with their features.

#include "data/Room.h"

namespace datagen {

using namespace room;

namespace {

struct Surface {
    Vec3 origin, u, v; // u to the right and v up as seen from inside the room
    double width, height;
};

const Surface Walls[4] = {
    {{-HalfExtent, 0, -HalfExtent}, {1, 0, 0}, {0, 1, 0}, 2 * HalfExtent, Height},
    {{HalfExtent, 0, HalfExtent}, {-1, 0, 0}, {0, 1, 0}, 2 * HalfExtent, Height},
    {{-HalfExtent, 0, HalfExtent}, {0, 0, -1}, {0, 1, 0}, 2 * HalfExtent, Height},
    {{HalfExtent, 0, -HalfExtent}, {0, 0, 1}, {0, 1, 0}, 2 * HalfExtent, Height},
};

const Surface FloorSurface{{-HalfExtent, 0, HalfExtent}, {1, 0, 0}, {0, 0, -1}, 2 * HalfExtent, 2 * HalfExtent};
const Surface CeilingSurface{{-HalfExtent, Height, -HalfExtent}, {1, 0, 0}, {0, 0, 1}, 2 * HalfExtent, 2 * HalfExtent};

Uv tile(const AtlasRect& rect, double u, double v) { return rect.at(u, 1.0 - v, AtlasSize, AtlasSize); }

// A cell that shows one tile, optionally mirrored so a repeated floor tile
// does not read as a grid.
void add_cell(MeshBuilder& mesh, const Surface& s, double u0, double u1, double v0, double v1, const AtlasRect& rect,
              double s0, double s1, double t0, double t1) {
    const uint32_t a = mesh.vertex(s.origin + s.u * u0 + s.v * v0);
    const uint32_t b = mesh.vertex(s.origin + s.u * u1 + s.v * v0);
    const uint32_t c = mesh.vertex(s.origin + s.u * u1 + s.v * v1);
    const uint32_t d = mesh.vertex(s.origin + s.u * u0 + s.v * v1);
    mesh.quad(a, b, c, d, tile(rect, s0, t0), tile(rect, s1, t0), tile(rect, s1, t1), tile(rect, s0, t1));
}

const Feature* feature_at(int wall, int column, int row) {
    for (const Feature& f : Features)
        if (f.wall == wall && column >= f.column && column < f.column + f.columns && row >= f.row &&
            row < f.row + f.rows)
            return &f;
    return nullptr;
}

void add_wall(MeshBuilder& mesh, int wall) {
    const Surface& s = Walls[wall];
    const double column_width = s.width / Columns;
    for (int row = 0; row < RowCount; ++row) {
        for (int column = 0; column < Columns; ++column) {
            const double u0 = column * column_width, u1 = (column + 1) * column_width;
            const double v0 = RowY[row], v1 = RowY[row + 1];
            if (const Feature* f = feature_at(wall, column, row)) {
                const double s0 = double(column - f->column) / f->columns;
                const double t0 = double(row - f->row) / f->rows;
                add_cell(mesh, s, u0, u1, v0, v1, f->rect, s0, s0 + 1.0 / f->columns, t0, t0 + 1.0 / f->rows);
                continue;
            }
            const AtlasRect& rect = row == SkirtingRow  ? Skirting
                                    : row == FriezeRow  ? Frieze
                                    : row == CorniceRow ? Cornice
                                                        : Wallpaper;
            add_cell(mesh, s, u0, u1, v0, v1, rect, 0, 1, 0, 1);
        }
    }
}

// mirror_u / mirror_v: which ways the tiles may be turned over (the floor's
// boards only along their length, or rows of boards would meet mismatched).
void add_grid(MeshBuilder& mesh, const Surface& s, const AtlasRect& rect, bool mirror_u, bool mirror_v) {
    const double cell_u = s.width / Columns, cell_v = s.height / Columns;
    for (int j = 0; j < Columns; ++j) {
        for (int i = 0; i < Columns; ++i) {
            // A fixed checker of mirrorings: tiles are seamless either way round.
            const bool flip_u = mirror_u && ((i * 7 + j * 3) % 5) < 2;
            const bool flip_v = mirror_v && ((i * 3 + j * 5) % 7) < 3;
            add_cell(mesh, s, i * cell_u, (i + 1) * cell_u, j * cell_v, (j + 1) * cell_v, rect, flip_u ? 1 : 0,
                     flip_u ? 0 : 1, flip_v ? 1 : 0, flip_v ? 0 : 1);
        }
    }
}

} // namespace

MeshBuilder build_room() {
    MeshBuilder mesh;
    add_grid(mesh, FloorSurface, Floor, true, false);
    add_grid(mesh, CeilingSurface, Ceiling, true, true);
    for (int wall = 0; wall < 4; ++wall) add_wall(mesh, wall);
    // The cells were built apart; sharing their corners closes the room.
    mesh.weld();
    return mesh;
}

} // namespace datagen
