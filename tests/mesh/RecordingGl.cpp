// The recording definitions of the immediate-mode GL calls the mesh makes.

#include "tests/mesh/RecordingGl.h"

#include <GL/gl.h>

std::vector<GlCall> gl_calls;

std::vector<std::vector<std::array<float, 4>>> gl_blocks(unsigned mode) {
    std::vector<std::vector<std::array<float, 4>>> blocks;
    bool inside = false;
    for (auto& c : gl_calls) {
        if (c.kind == GlCall::Begin) {
            inside = c.mode == mode;
            if (inside) blocks.emplace_back();
        } else if (c.kind == GlCall::End) {
            inside = false;
        } else if (inside && c.kind == GlCall::Vertex) {
            blocks.back().push_back(c.v);
        }
    }
    return blocks;
}

extern "C" {
void GLAPIENTRY glBegin(GLenum mode) { gl_calls.push_back({GlCall::Begin, mode, {}}); }
void GLAPIENTRY glEnd() { gl_calls.push_back({GlCall::End, 0, {}}); }
void GLAPIENTRY glVertex4f(GLfloat x, GLfloat y, GLfloat z, GLfloat w) {
    gl_calls.push_back({GlCall::Vertex, 0, {x, y, z, w}});
}
void GLAPIENTRY glNormal3f(GLfloat x, GLfloat y, GLfloat z) { gl_calls.push_back({GlCall::Normal, 0, {x, y, z, 0}}); }
void GLAPIENTRY glTexCoord2f(GLfloat s, GLfloat t) { gl_calls.push_back({GlCall::TexCoord, 0, {s, t, 0, 0}}); }
}
