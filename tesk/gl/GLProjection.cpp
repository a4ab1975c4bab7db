// Loads a projection into OpenGL's projection matrix.

#include "tesk/gl/GLProjection.h"

#include <GL/gl.h>

namespace GLTesk {

void GLProjection::apply() {
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    if (m_type == Frustum)
        glFrustum(m_left, m_right, m_bottom, m_top, m_near, m_far);
    else if (m_type == Orthographic)
        glOrtho(m_left, m_right, m_bottom, m_top, m_near, m_far);
    glMatrixMode(GL_MODELVIEW);
}

} // namespace GLTesk
