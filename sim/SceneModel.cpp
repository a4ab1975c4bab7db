// Loads a scene object's mesh and texture and draws and shadows it at a body's pose.

#include "sim/SceneModel.h"

#include <GL/gl.h>

#include "assets/DataLibrary.h"
#include "mirel/core/DataSource.h"
#include "mirel/image/Image.h"
#include "sim/OdeBridge.h"
#include "sound/SoundModule.h"
#include "sound/SoundSystem.h"
#include "tesk/Device.h"
#include "tesk/RenderStates.h"
#include "tesk/Texture.h"
#include "tesk/Transform.h"

namespace {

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
    std::unique_ptr<mirel::DataSource> source(library->get(path, &size));
    return std::unique_ptr<SoundModule>(SoundSystem::instance()->load_module(*source, flags, size));
}

SceneModel::SceneModel() = default;
SceneModel::~SceneModel() = default;

void SceneModel::load(Tesk::Device3D* device, DataLibrary* library, const char* mesh_path, const char* texture_path) {
    m_mesh = load_mesh(library, mesh_path);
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
    const float relative[3] = {light[0] - position[0], light[1] - position[1], light[2] - position[2]};
    if (quaternion) {
        unrotate(quaternion, relative, m_shadowLight);
    } else {
        for (int i = 0; i < 3; i++) m_shadowLight[i] = relative[i];
    }
    m_mesh->classify(m_shadowLight);
}

void SceneModel::draw_shadow(const float position[3], const float* quaternion) {
    place(position, quaternion);
    m_mesh->draw_shadow_volume(m_shadowLight);
    pop();
}
