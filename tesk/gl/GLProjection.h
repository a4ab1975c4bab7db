#pragma once

// The projection as OpenGL loads it.

#include "tesk/Projection.h"

namespace GLTesk {

// Loads the frustum or box as OpenGL's projection matrix, leaving the
// model-view matrix selected.
class GLProjection : public Tesk::Projection {
public:
    void apply() override;
};

} // namespace GLTesk
