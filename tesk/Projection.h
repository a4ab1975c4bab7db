#pragma once

namespace Tesk {

// A perspective frustum or an orthographic box, loaded as the projection matrix.
class Projection {
public:
    enum Type : int { Frustum = 1, Orthographic = 2 };
    static int trace_mask;

    Projection() = default;
    virtual void apply() = 0;
    // The caller deletes the projections the device makes, through this class.
    virtual ~Projection();

    void orthographic(float left, float right, float bottom, float top, float near_plane, float far_plane);
    void frustum(float left, float right, float bottom, float top, float near_plane, float far_plane);
    // fov is the full vertical angle in degrees.
    void perspective(float fov, float aspect, float near_plane, float far_plane);

    int type() const { return m_type; }
    float left() const { return m_left; }
    float right() const { return m_right; }
    float top() const { return m_top; }
    float bottom() const { return m_bottom; }
    float near_plane() const { return m_near; }
    float far_plane() const { return m_far; }

protected:
    void set_box(int type, float left, float right, float bottom, float top, float near_plane, float far_plane);

    int m_type = 0;
    float m_left = 0;
    float m_right = 0;
    float m_top = 0;
    float m_bottom = 0;
    float m_near = 0;
    float m_far = 0;
};

} // namespace Tesk
