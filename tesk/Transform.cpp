/*
 * Keeps an object's position, scale and heading quaternion and turns them into column-major 4 x 4
 * matrices for the device. The setters change the parts and clear m_matrixValid, and the matrix is
 * rebuilt only when it is next needed. set_model() multiplies into a current model matrix shared
 * by all transforms, so nested calls build a hierarchy, and pop() goes back to what a pushing
 * set_model() saved. set_view() ends the hierarchy, so the view is set before the models drawn
 * under it.
 */
#include "tesk/Transform.h"

#include <cmath>
#include <cstring>

#include "tesk/Trace.h"

namespace Tesk {

int Transform::trace_mask = 0;
// False until the first set_model() after a set_view() or a reset; while false, s_currentModel is
// not used as a parent.
bool Transform::s_modelActive = false;
float Transform::s_currentModel[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};

namespace {

const float Identity[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
const float AxisX[3] = {1, 0, 0};
const float AxisY[3] = {0, 1, 0};
const float AxisZ[3] = {0, 0, 1};

void normalise(float* v) {
    float length = std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]);
    // A zero vector has no direction and is left as it is, which avoids dividing by zero.
    if (length == 0) return;
    v[0] /= length;
    v[1] /= length;
    v[2] /= length;
}

// The quaternion of a rotation matrix given by rows. The trace formula is
// exact while 1 + trace is well above 0; near a half turn it loses w, so the
// largest diagonal element picks the component to solve for instead.
void quaternion_from_rows(float* q, const float m[3][3]) {
    // For a unit quaternion this sum is 4w², so r below is 2w and k is 1/(4w). Each difference of
    // mirrored elements is 4w times one component, which k reduces to the component itself.
    float t = 1 + m[0][0] + m[1][1] + m[2][2];
    if (t > 0) {
        float r = std::sqrt(t);
        float k = 0.5f / r;
        q[0] = (m[2][1] - m[1][2]) * k;
        q[1] = (m[0][2] - m[2][0]) * k;
        q[2] = (m[1][0] - m[0][1]) * k;
        q[3] = 0.5f * r;
        return;
    }
    // A half turn about x has the diagonal 1, -1, -1, so t is 0 and this branch is taken: r = 2,
    // and the result is (1, 0, 0, 0).
    if (m[0][0] >= m[1][1] && m[0][0] >= m[2][2]) {
        float r = std::sqrt(1 + m[0][0] - m[1][1] - m[2][2]);
        float k = 0.5f / r;
        q[0] = 0.5f * r;
        q[1] = (m[0][1] + m[1][0]) * k;
        q[2] = (m[0][2] + m[2][0]) * k;
        q[3] = (m[2][1] - m[1][2]) * k;
    } else if (m[1][1] >= m[2][2]) {
        float r = std::sqrt(1 - m[0][0] + m[1][1] - m[2][2]);
        float k = 0.5f / r;
        q[0] = (m[0][1] + m[1][0]) * k;
        q[1] = 0.5f * r;
        q[2] = (m[1][2] + m[2][1]) * k;
        q[3] = (m[0][2] - m[2][0]) * k;
    } else {
        float r = std::sqrt(1 - m[0][0] - m[1][1] + m[2][2]);
        float k = 0.5f / r;
        q[0] = (m[0][2] + m[2][0]) * k;
        q[1] = (m[1][2] + m[2][1]) * k;
        q[2] = 0.5f * r;
        q[3] = (m[1][0] - m[0][1]) * k;
    }
}

// Turns a heading about a fixed axis: the turn applies after the heading.
void turn(float* heading, const float* axis, float angle) {
    float q[4];
    Math::quaternion_axis_angle(q, axis, angle);
    Math::quaternion_multiply(heading, q, heading);
}

} // namespace

namespace Math {

// Quaternions are stored x, y, z, w. The angle is in radians and the axis must have unit length,
// since it is not normalised here. A quarter turn about z gives about (0, 0, 0.707, 0.707).
void quaternion_axis_angle(float* out, const float* axis, float angle) {
    float s = std::sin(angle * 0.5f);
    out[0] = axis[0] * s;
    out[1] = axis[1] * s;
    out[2] = axis[2] * s;
    out[3] = std::cos(angle * 0.5f);
}

// The product a * b applies b first and then a. All four components are worked out before out is
// written, so out may be the same array as a or b, as the callers here rely on.
void quaternion_multiply(float* out, const float* a, const float* b) {
    float x = a[3] * b[0] + a[0] * b[3] + a[1] * b[2] - a[2] * b[1];
    float y = a[3] * b[1] - a[0] * b[2] + a[1] * b[3] + a[2] * b[0];
    float z = a[3] * b[2] + a[0] * b[1] - a[1] * b[0] + a[2] * b[3];
    float w = a[3] * b[3] - a[0] * b[0] - a[1] * b[1] - a[2] * b[2];
    out[0] = x;
    out[1] = y;
    out[2] = z;
    out[3] = w;
}

void rotation_rows(float r[3][3], const float* q) {
    float x = q[0], y = q[1], z = q[2], w = q[3];
    float n = x * x + y * y + z * z + w * w;
    // Dividing by the squared length lets a quaternion of any length give a rotation: (0, 0, 1, 1)
    // has n = 2 and s = 1, which is a quarter turn about z. A zero quaternion makes every product
    // 0 and so gives the identity.
    float s = n == 0 ? 1 : 2 / n;
    r[0][0] = 1 - s * (y * y + z * z);
    r[0][1] = s * (x * y - w * z);
    r[0][2] = s * (x * z + w * y);
    r[1][0] = s * (x * y + w * z);
    r[1][1] = 1 - s * (x * x + z * z);
    r[1][2] = s * (y * z - w * x);
    r[2][0] = s * (x * z - w * y);
    r[2][1] = s * (y * z + w * x);
    r[2][2] = 1 - s * (x * x + y * y);
    // Removes the rounding left in the row lengths, so the heading adds no scale of its own.
    for (int i = 0; i < 3; ++i) normalise(r[i]);
}

// Column-major product a * b: column j of the result is a applied to column j of b, so b acts on a
// point first. The temporary lets out be one of the inputs, which set_model() needs when it
// multiplies the current model in place.
void matrix_multiply(float* out, const float* a, const float* b) {
    float m[16];
    for (int j = 0; j < 4; ++j)
        for (int i = 0; i < 4; ++i)
            m[4 * j + i] =
                a[i] * b[4 * j] + a[4 + i] * b[4 * j + 1] + a[8 + i] * b[4 * j + 2] + a[12 + i] * b[4 * j + 3];
    std::memcpy(out, m, sizeof m);
}

} // namespace Math

Transform::Transform(Device3D* device) : m_device(device) {}

Transform::~Transform() = default;

// The current model is static and outlives any one transform, so it has to be cleared by hand to
// start again from nothing.
void Transform::reset_shared_state() {
    s_modelActive = false;
    std::memcpy(s_currentModel, Identity, sizeof Identity);
}

Transform& Transform::operator=(const Transform& other) {
    trace(trace_mask, TraceSetters, "Tesk::Transform(%x)::operator =(%x)\n", trace_id(this), trace_id(&other));
    if (this == &other) return *this;
    std::memcpy(m_position, other.m_position, sizeof m_position);
    std::memcpy(m_scale, other.m_scale, sizeof m_scale);
    std::memcpy(m_heading, other.m_heading, sizeof m_heading);
    std::memcpy(m_matrix, other.m_matrix, sizeof m_matrix);
    // The cached matrix and its flag travel together, so a valid cache needs no rebuilding in the
    // copy. m_device is not assigned and stays that of the target.
    m_matrixValid = other.m_matrixValid;
    m_savedValid = other.m_savedValid;
    if (other.m_savedValid) std::memcpy(m_saved, other.m_saved, sizeof m_saved);
    return *this;
}

void Transform::identity() {
    trace(trace_mask, TraceSetters, "Tesk::Transform(%x)::identity()\n", trace_id(this));
    m_position[0] = m_position[1] = m_position[2] = 0;
    m_heading[0] = m_heading[1] = m_heading[2] = 0;
    m_heading[3] = 1;
    m_scale[0] = m_scale[1] = m_scale[2] = 1;
    m_matrixValid = false;
}

void Transform::position(float x, float y, float z) {
    trace(trace_mask, TraceSetters, "Tesk::Transform(%x)::position(%f, %f, %f)\n", trace_id(this), x, y, z);
    m_position[0] = x;
    m_position[1] = y;
    m_position[2] = z;
    m_matrixValid = false;
}

void Transform::heading(float h, float a, float b) {
    trace(trace_mask, TraceSetters, "Tesk::Transform(%x)::heading(%f, %f, %f)\n", trace_id(this), h, a, b);
    float qy[4], qz[4], qx[4];
    Math::quaternion_axis_angle(qy, AxisY, h);
    Math::quaternion_axis_angle(qz, AxisZ, a);
    Math::quaternion_axis_angle(qx, AxisX, b);
    // The product is y * z * x, so the turn by b about x applies first, then a about z, then h
    // about y. Changing the order changes the heading.
    Math::quaternion_multiply(m_heading, qy, qz);
    Math::quaternion_multiply(m_heading, m_heading, qx);
    m_matrixValid = false;
}

void Transform::heading(float angle, const float* axis) {
    trace(trace_mask, TraceSetters, "Tesk::Transform(%x)::heading(%f, %f, %f, %f) - angle/axis\n", trace_id(this),
          angle, axis[0], axis[1], axis[2]);
    Math::quaternion_axis_angle(m_heading, axis, angle);
    m_matrixValid = false;
}

void Transform::heading(const float* q) {
    trace(trace_mask, TraceSetters, "Tesk::Transform(%x)::heading(%f, %f, %f, %f) - quaternion\n", trace_id(this), q[0],
          q[1], q[2], q[3]);
    // The quaternion is stored without normalising; rotation_rows() divides its length out when a
    // matrix is built.
    std::memcpy(m_heading, q, sizeof m_heading);
    m_matrixValid = false;
}

void Transform::scale(float x, float y, float z) {
    trace(trace_mask, TraceSetters, "Tesk::Transform(%x)::scale(%f, %f, %f)", trace_id(this), x, y, z);
    m_scale[0] = x;
    m_scale[1] = y;
    m_scale[2] = z;
    m_matrixValid = false;
}

void Transform::move(const float* d, bool local) {
    trace(trace_mask, TraceSetters, "Tesk::Transform(%x)::move(%f, %f, %f) - %s\n", trace_id(this), d[0], d[1], d[2],
          local ? "local" : "absolute");
    if (local) {
        float r[3][3];
        Math::rotation_rows(r, m_heading);
        // A local step runs along the rows of the heading matrix, the axes that aim() fills with
        // side, up and backward. After a look_at(), d = (0, 0, -1) therefore moves one unit
        // towards the target.
        for (int i = 0; i < 3; ++i) m_position[i] += d[0] * r[0][i] + d[1] * r[1][i] + d[2] * r[2][i];
    } else {
        for (int i = 0; i < 3; ++i) m_position[i] += d[i];
    }
    m_matrixValid = false;
}

void Transform::rotate(float angle, const float* axis) {
    trace(trace_mask, TraceSetters, "Tesk::Transform(%x)::rotate(%f, %f, %f, %f) - angle/axis\n", trace_id(this), angle,
          axis[0], axis[1], axis[2]);
    float q[4];
    Math::quaternion_axis_angle(q, axis, angle);
    // The new turn is the right-hand factor, so it applies before the existing heading. yaw(),
    // pitch() and roll() multiply from the left and apply theirs after it.
    Math::quaternion_multiply(m_heading, m_heading, q);
    m_matrixValid = false;
}

void Transform::rotate(const float* q) {
    trace(trace_mask, TraceSetters, "Tesk::Transform(%x)::rotate(%f, %f, %f, %f) - quaternion\n", trace_id(this), q[0],
          q[1], q[2], q[3]);
    Math::quaternion_multiply(m_heading, m_heading, q);
    m_matrixValid = false;
}

void Transform::yaw(float angle) {
    trace(trace_mask, TraceSetters, "Tesk::Transform(%x)::yaw(%f)\n", trace_id(this), angle);
    turn(m_heading, AxisY, angle);
    m_matrixValid = false;
}

void Transform::pitch(float angle) {
    trace(trace_mask, TraceSetters, "Tesk::Transform(%x)::pitch(%f)\n", trace_id(this), angle);
    turn(m_heading, AxisX, angle);
    m_matrixValid = false;
}

void Transform::roll(float angle) {
    trace(trace_mask, TraceSetters, "Tesk::Transform(%x)::roll(%f)\n", trace_id(this), angle);
    turn(m_heading, AxisZ, angle);
    m_matrixValid = false;
}

void Transform::look_at(const float* eye, const float* target, const float* up) {
    trace(trace_mask, TraceSetters, "Tesk::Transform(%x)::look_at((%f,%f,%f), (%f,%f,%f), (%f,%f,%f))\n",
          trace_id(this), eye[0], eye[1], eye[2], target[0], target[1], target[2], up[0], up[1], up[2]);
    aim(eye, target, up);
}

void Transform::look_at(const float* target, const float* up) {
    trace(trace_mask, TraceSetters, "Tesk::Transform(%x)::look_at((%f,%f,%f), (%f,%f,%f))\n", trace_id(this), target[0],
          target[1], target[2], up[0], up[1], up[2]);
    // The position is copied because aim() copies eye into m_position with memcpy, whose source
    // and destination must not overlap.
    float eye[3] = {m_position[0], m_position[1], m_position[2]};
    aim(eye, target, up);
}

// Builds a side, up and backward frame from the line of sight, stores it as the heading and moves
// the transform to eye. The scale is untouched.
void Transform::aim(const float* eye, const float* target, const float* up) {
    float f[3] = {target[0] - eye[0], target[1] - eye[1], target[2] - eye[2]};
    normalise(f);
    // The share of up that lies along f is taken out, leaving u at right angles to the line of
    // sight. For f = (0, -0.6, -0.8) and up = (0, 1, 0), along is -0.6 and u is (0, 0.64, -0.48),
    // normalised to (0, 0.8, -0.6).
    float along = (f[0] * up[0] + f[1] * up[1] + f[2] * up[2]) / (f[0] * f[0] + f[1] * f[1] + f[2] * f[2]);
    float u[3] = {up[0] - f[0] * along, up[1] - f[1] * along, up[2] - f[2] * along};
    normalise(u);
    float s[3] = {f[1] * u[2] - f[2] * u[1], f[2] * u[0] - f[0] * u[2], f[0] * u[1] - f[1] * u[0]};
    normalise(s);
    // The third row is -f, so the heading turns the line of sight onto the negative z axis.
    const float rows[3][3] = {{s[0], s[1], s[2]}, {u[0], u[1], u[2]}, {-f[0], -f[1], -f[2]}};
    quaternion_from_rows(m_heading, rows);
    std::memcpy(m_position, eye, sizeof m_position);
    m_matrixValid = false;
}

void Transform::update_transform() {
    trace(trace_mask, TraceUpdates, "Tesk::Transform(%x)::update_transform()\n", trace_id(this));
    float r[3][3];
    Math::rotation_rows(r, m_heading);
    for (int i = 0; i < 3; ++i) {
        float s = m_scale[i];
        // Row i of the rotation goes to every fourth element and is scaled as a whole, so scaling
        // acts after the rotation: a scale of (2, 1, 1) doubles the x of the rotated point.
        for (int j = 0; j < 3; ++j) m_matrix[4 * j + i] = s == 1 ? r[i][j] : r[i][j] * s;
        m_matrix[12 + i] = m_position[i];
        m_matrix[4 * i + 3] = 0;
    }
    m_matrix[15] = 1;
    m_matrixValid = true;
}

void Transform::update_transform_inverse() {
    trace(trace_mask, TraceUpdates, "Tesk::Transform(%x)::update_transform_inverse()\n", trace_id(this));
    float r[3][3];
    Math::rotation_rows(r, m_heading);
    for (int i = 0; i < 3; ++i) {
        for (int j = 0; j < 3; ++j) m_matrix[4 * j + i] = r[i][j];
        // Subtracting the position before the rotation takes a point at m_position to the origin.
        // With no rotation and a position of (0, 0, 5), the translation is (0, 0, -5). The scale
        // plays no part here.
        m_matrix[12 + i] = -(r[i][0] * m_position[0] + r[i][1] * m_position[1] + r[i][2] * m_position[2]);
        m_matrix[4 * i + 3] = 0;
    }
    m_matrix[15] = 1;
    // The cache now holds the view, not the model: the next use rebuilds it.
    m_matrixValid = false;
}

void Transform::set_model(bool push) {
    trace(trace_mask, TraceSetters, "Tesk::Transform(%x)::set_model() - %s pop\n", trace_id(this),
          push ? "can" : "can't");
    if (!m_matrixValid) update_transform();
    if (push) {
        // The parent has to be saved before the multiplication below overwrites it. Each transform
        // has one slot, so a second push on the same object replaces the first.
        m_savedValid = s_modelActive;
        if (s_modelActive) std::memcpy(m_saved, s_currentModel, sizeof m_saved);
    }
    if (s_modelActive) {
        // The parent is the left factor, so a point goes through this transform first and then
        // through those set before it.
        Math::matrix_multiply(s_currentModel, s_currentModel, m_matrix);
    } else {
        s_modelActive = true;
        std::memcpy(s_currentModel, m_matrix, sizeof m_matrix);
    }
    apply(s_currentModel, true);
    trace(trace_mask, TraceSetters, "Tesk::Transform(%x)::set_model() exit\n", trace_id(this));
}

void Transform::set_view() {
    trace(trace_mask, TraceSetters, "Tesk::Transform(%x)::set_view()\n", trace_id(this));
    if (!m_matrixValid) update_transform_inverse();
    // The next set_model() starts from its own matrix instead of multiplying onto models set under
    // the earlier view.
    s_modelActive = false;
    apply(m_matrix, false);
    trace(trace_mask, TraceSetters, "Tesk::Transform(%x)::set_view() exit\n", trace_id(this));
}

void Transform::pop() {
    trace(trace_mask, TraceSetters, "Tesk::Transform(%x)::pop() - last transform is %s\n", trace_id(this),
          m_savedValid ? "interesting" : "uninteresting");
    // Pops must run in the reverse order of the pushes: after A and then B are pushed, B.pop()
    // brings back the model of A.
    if (m_savedValid) {
        std::memcpy(s_currentModel, m_saved, sizeof m_saved);
        apply(m_saved, true);
        return;
    }
    // With no saved parent the model becomes the identity. s_modelActive may stay set, since
    // multiplying onto the identity gives the same matrix as starting afresh.
    std::memcpy(s_currentModel, Identity, sizeof Identity);
}

} // namespace Tesk
