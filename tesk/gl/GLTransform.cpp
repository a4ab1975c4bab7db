// Loads view and model matrices into OpenGL's model-view stack.

#include "tesk/gl/GLTransform.h"

#include <GL/gl.h>

namespace GLTesk {

// Keeps the view on OpenGL's model-view stack with a working copy above it, where each model is
// multiplied in; s_pushDepth counts those copies.
int GLTransform::s_pushDepth = 0;

void GLTransform::apply(const float* matrix, bool is_model) {
    glMatrixMode(GL_MODELVIEW);
    if (!is_model) {
        for (; s_pushDepth > 0; --s_pushDepth) glPopMatrix();
        glLoadMatrixf(matrix);
        glPushMatrix();
        s_pushDepth = 1;
        return;
    }
    if (s_pushDepth > 0) {
        // Drops the previous model, so models do not accumulate.
        glPopMatrix();
        glPushMatrix();
        glMultMatrixf(matrix);
        return;
    }
    glLoadMatrixf(matrix);
}

} // namespace GLTesk
