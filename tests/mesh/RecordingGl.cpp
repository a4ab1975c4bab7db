// The recording definitions of the immediate-mode and array GL calls the mesh makes.

#include "tests/mesh/RecordingGl.h"

#include <GL/gl.h>

// Appends every recorded call to one shared list in the order made, from which gl_blocks later
// cuts out the vertices of each block. Array draws are expanded into the same kinds of record,
// using the pointers and enable flags that earlier calls left in the three client arrays. Nothing
// here empties the list, so a test clears it before the drawing it wants to inspect.
std::vector<GlCall> gl_calls;

std::vector<std::vector<std::array<float, 4>>> gl_blocks(unsigned mode) {
    std::vector<std::vector<std::array<float, 4>>> blocks;
    bool inside = false;
    for (auto& c : gl_calls) {
        if (c.kind == GlCall::Begin || c.kind == GlCall::ArrayBegin) {
            inside = c.mode == mode;
            // The block is added before any vertex arrives, so a glBegin directly followed by
            // glEnd shows up as an empty inner vector and not as a missing block.
            if (inside) blocks.emplace_back();
        } else if (c.kind == GlCall::End) {
            inside = false;
        } else if (inside && c.kind == GlCall::Vertex) {
            blocks.back().push_back(c.v);
        }
    }
    return blocks;
}

namespace {

// The client arrays the mesh points at, for glDrawArrays to read back.
struct ClientArray {
    bool on = false;
    int size = 0;
    int stride = 0;
    const float* data = nullptr;

    // Stride counts bytes, hence the char pointer. A stride of 0 means tightly packed floats: with
    // size 3 an element takes 12 bytes, so element 2 starts at byte 24.
    const float* at(int i) const {
        return reinterpret_cast<const float*>(reinterpret_cast<const char*>(data) +
                                              static_cast<long>(i) * (stride ? stride : size * 4));
    }
};
ClientArray s_vertices, s_normals, s_texcoords;

ClientArray* array_of(GLenum kind) {
    if (kind == GL_VERTEX_ARRAY) return &s_vertices;
    if (kind == GL_NORMAL_ARRAY) return &s_normals;
    if (kind == GL_TEXTURE_COORD_ARRAY) return &s_texcoords;
    return nullptr;
}

} // namespace

extern "C" {
void GLAPIENTRY glEnableClientState(GLenum kind) {
    if (ClientArray* a = array_of(kind)) a->on = true;
}
void GLAPIENTRY glDisableClientState(GLenum kind) {
    if (ClientArray* a = array_of(kind)) a->on = false;
}
void GLAPIENTRY glVertexPointer(GLint size, GLenum, GLsizei stride, const void* data) {
    // The enable flag is carried over because setting a pointer does not switch an array on in GL.
    // Only the address is stored, so the data must stay alive until glDrawArrays has read it.
    s_vertices = {s_vertices.on, size, stride, static_cast<const float*>(data)};
}
void GLAPIENTRY glNormalPointer(GLenum, GLsizei stride, const void* data) {
    s_normals = {s_normals.on, 3, stride, static_cast<const float*>(data)};
}
void GLAPIENTRY glTexCoordPointer(GLint size, GLenum, GLsizei stride, const void* data) {
    s_texcoords = {s_texcoords.on, size, stride, static_cast<const float*>(data)};
}
// Recorded as the block of calls that draws the same corners one by one,
// each with its own normal and texture coordinates.
void GLAPIENTRY glDrawArrays(GLenum mode, GLint first, GLsizei count) {
    gl_calls.push_back({GlCall::ArrayBegin, mode, {}});
    for (int i = first; i < first + count; i++) {
        if (s_normals.on) {
            const float* n = s_normals.at(i);
            gl_calls.push_back({GlCall::Normal, 0, {n[0], n[1], n[2], 0}});
        }
        if (s_texcoords.on) {
            const float* t = s_texcoords.at(i);
            gl_calls.push_back({GlCall::TexCoord, 0, {t[0], t[1], 0, 0}});
        }
        // The vertex comes last for each corner, as in immediate mode, where glVertex uses the
        // normal and texture coordinates set before it.
        if (s_vertices.on) {
            const float* v = s_vertices.at(i);
            // Absent components get GL's defaults, z 0 and w 1: a position of size 3 such as (2,
            // 5, 7) is recorded as (2, 5, 7, 1).
            gl_calls.push_back({GlCall::Vertex,
                                0,
                                {v[0], v[1], s_vertices.size > 2 ? v[2] : 0.0f, s_vertices.size > 3 ? v[3] : 1.0f}});
        }
    }
    gl_calls.push_back({GlCall::End, 0, {}});
}

void GLAPIENTRY glBegin(GLenum mode) { gl_calls.push_back({GlCall::Begin, mode, {}}); }
void GLAPIENTRY glEnd() { gl_calls.push_back({GlCall::End, 0, {}}); }
void GLAPIENTRY glVertex4f(GLfloat x, GLfloat y, GLfloat z, GLfloat w) {
    gl_calls.push_back({GlCall::Vertex, 0, {x, y, z, w}});
}
void GLAPIENTRY glNormal3f(GLfloat x, GLfloat y, GLfloat z) { gl_calls.push_back({GlCall::Normal, 0, {x, y, z, 0}}); }
void GLAPIENTRY glTexCoord2f(GLfloat s, GLfloat t) { gl_calls.push_back({GlCall::TexCoord, 0, {s, t, 0, 0}}); }
}
