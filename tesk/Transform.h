#pragma once

// The engine's transform: position, scale and orientation as a model or view matrix.

namespace Tesk {

class Device3D;

// A position, a per-axis scale and an orientation quaternion, turned into a
// model matrix (object to world) or a view matrix (world to eye).
//
// Conventions: column vectors, matrices of 16 floats in column-major order
// (row i, column j at 4j + i); quaternions (x, y, z, w) with w the scalar part
// and R(q1 * q2) = R(q1) R(q2); angles in radians. Vectors are 3 floats.
//
// Model transforms nest through state shared by every transform: set_model
// multiplies onto the model matrix in force, pop restores the one before.
class Transform {
public:
    // Trace bits: setters and the matrix stack, and the matrix rebuilds.
    enum : int { TraceSetters = 1, TraceUpdates = 2 };
    static int trace_mask;

    explicit Transform(Device3D* device);
    virtual ~Transform();
    // Loads a matrix into the rendering interface as the view or as the model matrix.
    virtual void apply(const float* matrix, bool is_model) = 0;

    // Copies everything but the device.
    Transform& operator=(const Transform& other);

    void identity();
    void position(float x, float y, float z);
    // Turn h about y, then a about z, then b about x, each in the frame already turned.
    void heading(float h, float a, float b);
    // The axis is used as given, without normalising.
    void heading(float angle, const float* axis);
    void heading(const float* quaternion);
    void scale(float x, float y, float z);
    // Local: along the rows of R(heading), the eye's own axes for a view.
    void move(const float* delta, bool local);
    void rotate(float angle, const float* axis);
    void rotate(const float* quaternion);
    void yaw(float angle);
    void pitch(float angle);
    void roll(float angle);
    void look_at(const float* eye, const float* target, const float* up);
    void look_at(const float* target, const float* up);

    void update_transform();
    void update_transform_inverse();

    // Multiplies this transform onto the model matrix in force; with push,
    // the next pop() restores the model matrix that was in force before.
    void set_model(bool push);
    // Loads the view matrix and ends the model matrices in force.
    void set_view();
    void pop();

    const float* get_position() const { return m_position; }
    const float* get_scale() const { return m_scale; }
    const float* get_heading() const { return m_heading; }
    const float* matrix() const { return m_matrix; }
    bool matrix_valid() const { return m_matrixValid; }
    Device3D* device() const { return m_device; }

    // The state shared by all transforms.
    static bool model_active() { return s_modelActive; }
    static const float* current_model() { return s_currentModel; }
    // Back to the start-of-program state: no model active, identity model matrix.
    static void reset_shared_state();

protected:
    Transform(const Transform&) = default;

    // look_at's work, without its trace line.
    void aim(const float* eye, const float* target, const float* up);

    float m_position[3] = {0, 0, 0};
    float m_scale[3] = {1, 1, 1};
    float m_heading[4] = {0, 0, 0, 1};
    bool m_matrixValid = false;
    float m_matrix[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    bool m_savedValid = false;
    float m_saved[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    Device3D* m_device = nullptr;

    static bool s_modelActive;
    static float s_currentModel[16];
};

// Quaternion and matrix helpers of the engine's conventions.
namespace Math {
// out = Q(axis, angle) = (axis sin(angle/2), cos(angle/2)).
void quaternion_axis_angle(float* out, const float* axis, float angle);
// out = a * b, the Hamilton product; out may alias a or b.
void quaternion_multiply(float* out, const float* a, const float* b);
// The 3x3 rotation of q scaled to unit length, rows normalised; zero q gives the identity.
void rotation_rows(float rows[3][3], const float* q);
// out = a * b for column-major 4x4 matrices; out may alias a or b.
void matrix_multiply(float* out, const float* a, const float* b);
} // namespace Math

} // namespace Tesk
