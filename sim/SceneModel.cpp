// Loads a scene object's mesh and texture and draws and shadows it at a body's pose.

#include "sim/SceneModel.h"

#include <GL/gl.h>

#include <algorithm>

#include "assets/DataLibrary.h"
#include "mirel/core/DataSource.h"
#include "mirel/image/Image.h"
#include "sim/OdeBridge.h"
#include "sim/ShadowScissor.h"
#include "sound/SoundModule.h"
#include "sound/SoundSystem.h"
#include "tesk/Device.h"
#include "tesk/RenderStates.h"
#include "tesk/Texture.h"
#include "tesk/Transform.h"

namespace {

// Loads meshes, textures and tunes from the library, and poses, draws and shadows a mesh for the
// scene objects. load must come first, since it makes the mesh and the transform that the drawing
// needs. build_shadow takes the light into the model's frame and classifies the mesh against it;
// draw_shadow reuses that stored light, so it must follow with the same pose. place and pop
// bracket the drawing, here and in callers that add geometry of their own.
constexpr int TextureUnit = 1;
constexpr int TextureFormat = 2; // A8B8G8R8, as the library decodes every image
constexpr int LastMipmapLevel = 16;
const float StaticAxis[3] = {0, 0, 1};

} // namespace

std::unique_ptr<Mesh> load_mesh(DataLibrary* library, const char* path) {
    std::unique_ptr<mirel::DataSource> source(library->get(path));
    std::unique_ptr<Mesh> mesh(new Mesh);
    mesh->load(*source);
    return mesh;
}

std::unique_ptr<Tesk::Texture> load_texture(Tesk::Device3D* device, DataLibrary* library, const char* path,
                                            int alpha_mode, int* width_out, int* height_out) {
    mirel::Image* image = library->getImage(path, true);
    int width = 0, height = 0;
    uint8_t* pixels = nullptr;
    image->getInfo(&width, &height, nullptr, nullptr);
    image->getData(&pixels, nullptr, nullptr, nullptr);
    std::unique_ptr<Tesk::Texture> texture(device->create_texture(width, height, TextureFormat, alpha_mode));
    texture->upload(pixels, 0, LastMipmapLevel);
    if (width_out) *width_out = width;
    if (height_out) *height_out = height;
    return texture;
}

std::unique_ptr<SoundModule> load_tune(DataLibrary* library, const char* path, int flags) {
    int size = 0;
    // get also fills in size, so it has to run before load_module is given the value.
    std::unique_ptr<mirel::DataSource> source(library->get(path, &size));
    return std::unique_ptr<SoundModule>(SoundSystem::instance()->load_module(*source, flags, size));
}

SceneModel::SceneModel() = default;
SceneModel::~SceneModel() = default;

void SceneModel::load(Tesk::Device3D* device, DataLibrary* library, const char* mesh_path, const char* texture_path) {
    m_mesh = load_mesh(library, mesh_path);
    // Bounds measured on an earlier mesh no longer hold; they are found again when a shadow first
    // needs them.
    m_boundsFound = false;
    // Without a path the texture set through use_texture stays in use, which is how the presents
    // share one.
    if (texture_path) {
        m_ownTexture = load_texture(device, library, texture_path);
        m_texture = m_ownTexture.get();
    }
    m_transform.reset(device->create_transform());
    m_device = device;
}

void SceneModel::place(const float position[3], const float* quaternion) {
    m_transform->position(position[0], position[1], position[2]);
    if (quaternion) {
        float heading[4];
        engine_quaternion(quaternion, heading);
        m_transform->heading(heading);
    } else {
        // The transform is kept between calls, so an unturned object sets a zero angle rather than
        // leaving an earlier heading in force.
        m_transform->heading(0, StaticAxis);
    }
    m_transform->set_model(true);
}

void SceneModel::pop() { m_transform->pop(); }

void SceneModel::bind_texture() {
    Tesk::TextureState* state = m_device->texture_state();
    state->enable(TextureUnit, true);
    m_texture->bind(TextureUnit);
    state->set_filter(TextureUnit, Tesk::FilterLinear, Tesk::FilterLinear, Tesk::MipmapLinear);
}

void SceneModel::unbind_texture() { m_device->texture_state()->enable(TextureUnit, false); }

void SceneModel::draw(const float position[3], const float* quaternion, const float colour[3]) {
    place(position, quaternion);
    bind_texture();
    glColor3f(colour[0], colour[1], colour[2]);
    m_mesh->draw();
    unbind_texture();
    pop();
}

void SceneModel::build_shadow(const float light[3], const float position[3], const float* quaternion) {
    // The light moves into the model's frame so that the mesh's own vertices can be tested
    // untransformed: a light at (0, 40, 0) and a model at (48, 0, -48) give (-48, 40, 48). A
    // turned model also needs the inverse rotation.
    const float relative[3] = {light[0] - position[0], light[1] - position[1], light[2] - position[2]};
    if (quaternion) {
        unrotate(quaternion, relative, m_shadowLight);
    } else {
        for (int i = 0; i < 3; i++) m_shadowLight[i] = relative[i];
    }
    m_mesh->classify(m_shadowLight);
}

void SceneModel::find_bounds() {
    const int count = m_mesh->vertex_count();
    const MeshVertex* v = m_mesh->vertices();
    for (int i = 0; i < count; i++) {
        const float p[3] = {v[i].x, v[i].y, v[i].z};
        for (int k = 0; k < 3; k++) {
            // The first vertex sets both limits, so no starting value has to be chosen.
            m_low[k] = i ? std::min(m_low[k], p[k]) : p[k];
            m_high[k] = i ? std::max(m_high[k], p[k]) : p[k];
        }
    }
    // An empty mesh has no bounds, and its shadow is then drawn without a scissor.
    m_boundsFound = count > 0;
}

// With the receivers in one box, the volume cannot change the count of a pixel
// outside the window rectangle of its part inside the box: the rest of the
// view is left out of the stencil passes.
bool SceneModel::scissor_shadow(const float position[3], const float* quaternion) {
    const float* lo = shadow_receivers_low();
    const float* hi = shadow_receivers_high();
    // Returning false only gives up the saving: the volume is still drawn, over the whole view.
    if (!lo || !hi) return false;
    if (!m_boundsFound) find_bounds();
    if (!m_boundsFound) return false;
    float planes[6][4];
    receiver_planes(lo, hi, position, quaternion, planes);
    float modelview[16], projection[16], mvp[16];
    int viewport[4];
    // Read after place, so this matrix already holds the model's pose and takes the model-frame
    // bounds and light to the eye.
    glGetFloatv(GL_MODELVIEW_MATRIX, modelview);
    glGetFloatv(GL_PROJECTION_MATRIX, projection);
    glGetIntegerv(GL_VIEWPORT, viewport);
    for (int c = 0; c < 4; c++)
        for (int r = 0; r < 4; r++) {
            float sum = 0;
            // OpenGL stores matrices by column, with row r of column c at 4 * c + r. This is
            // projection times modelview: mvp[13], row 1 of column 3, sums projection[4 * k + 1] *
            // modelview[12 + k].
            for (int k = 0; k < 4; k++) sum += projection[4 * k + r] * modelview[4 * c + k];
            mvp[4 * c + r] = sum;
        }
    int rect[4];
    if (!shadow_rectangle(mvp, viewport, planes, m_low, m_high, m_shadowLight, rect)) return false;
    glEnable(GL_SCISSOR_TEST);
    glScissor(rect[0], rect[1], rect[2], rect[3]);
    return true;
}

void SceneModel::draw_shadow(const float position[3], const float* quaternion) {
    place(position, quaternion);
    // Must follow place, whose matrix it reads back, and come before the volume it limits.
    const bool scissored = scissor_shadow(position, quaternion);
    m_mesh->draw_shadow_volume(m_shadowLight);
    // Left on, the scissor would clip whatever is drawn next to this shadow's rectangle.
    if (scissored) glDisable(GL_SCISSOR_TEST);
    pop();
}
