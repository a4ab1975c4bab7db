#pragma once

// The transform as OpenGL's model-view matrix.

#include "tesk/Transform.h"

namespace GLTesk {

// Loads transforms into OpenGL's model-view matrix. The view is kept one
// level down the model-view stack, so each model matrix starts from a fresh
// copy of it.
class GLTransform : public Tesk::Transform {
public:
    explicit GLTransform(Tesk::Device3D* device) : Tesk::Transform(device) {}
    GLTransform& operator=(const GLTransform& other) {
        Tesk::Transform::operator=(other);
        return *this;
    }

    void apply(const float* matrix, bool is_model) override;

    // Copies of the view the model-view stack holds above its base; shared by all transforms.
    static int push_depth() { return s_pushDepth; }
    static void reset_push_depth() { s_pushDepth = 0; }

private:
    static int s_pushDepth;
};

} // namespace GLTesk
