#pragma once

// The mesh tests link their own definitions of the few immediate-mode and
// array calls the mesh makes; they take precedence over the GL library's and record every
// call, so the emitted geometry can be checked without a display.

#include <array>
#include <vector>

struct GlCall {
    // A glDrawArrays is recorded as ArrayBegin, the attributes of each corner
    // it draws from the enabled arrays, and End.
    enum Kind { Begin, ArrayBegin, End, Vertex, Normal, TexCoord } kind;
    unsigned mode; // for Begin and ArrayBegin
    std::array<float, 4> v;
};

extern std::vector<GlCall> gl_calls;

// The vertices between one glBegin(mode) (or array draw) and its glEnd, for each such block in order.
std::vector<std::vector<std::array<float, 4>>> gl_blocks(unsigned mode);
