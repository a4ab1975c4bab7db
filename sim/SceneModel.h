#pragma once

// The loading, drawing and shadow steps every scene object shares: one mesh,
// its texture and its model transform; and the tunes' loading.

#include <memory>

#include "mesh/Mesh.h"

class DataLibrary;
class SoundModule;
namespace Tesk {
class Device3D;
class Texture;
class Transform;
} // namespace Tesk

// Loads a mesh member of the library.
std::unique_ptr<Mesh> load_mesh(DataLibrary* library, const char* path);
constexpr int TextureKeepAlpha = 0; // alpha modes of load_texture
constexpr int TextureNoAlpha = 2;
// The texture image of the library (cached) on the device: format 2, mipmap
// levels 0 to 16; the image's size goes to the two outputs when given.
std::unique_ptr<Tesk::Texture> load_texture(Tesk::Device3D* device, DataLibrary* library, const char* path,
                                            int alpha_mode = TextureNoAlpha, int* width_out = nullptr,
                                            int* height_out = nullptr);
// A tracker tune member of the library in the sound system, not playing yet.
std::unique_ptr<SoundModule> load_tune(DataLibrary* library, const char* path, int flags);

class SceneModel {
public:
    SceneModel();
    ~SceneModel();
    SceneModel(const SceneModel&) = delete;
    SceneModel& operator=(const SceneModel&) = delete;

    // Mesh, texture and model transform; a null texture path keeps the
    // texture given to use_texture.
    void load(Tesk::Device3D* device, DataLibrary* library, const char* mesh_path, const char* texture_path);
    // A texture that someone else owns, such as one shared by many objects.
    void use_texture(Tesk::Texture* texture) { m_texture = texture; }

    // The model transform at a placement, pushed onto the model matrix; a
    // null quaternion (ODE order) means no rotation.
    void place(const float position[3], const float* quaternion);
    void pop();
    // Texture unit 1 on with this texture, linear mipmapped filtering; and off.
    void bind_texture();
    void unbind_texture();

    // The five drawing steps.
    void draw(const float position[3], const float* quaternion, const float colour[3]);
    // The light in the mesh frame, R^T (L - p), kept for draw_shadow.
    void build_shadow(const float light[3], const float position[3], const float* quaternion);
    void draw_shadow(const float position[3], const float* quaternion);

    Mesh* mesh() const { return m_mesh.get(); }
    Tesk::Transform* transform() const { return m_transform.get(); }
    const float* shadow_light() const { return m_shadowLight; }

private:
    // The mesh's box, found on the first shadow (after any scaling).
    void find_bounds();
    bool scissor_shadow(const float position[3], const float* quaternion);

    std::unique_ptr<Mesh> m_mesh;
    std::unique_ptr<Tesk::Texture> m_ownTexture;
    Tesk::Texture* m_texture = nullptr;
    std::unique_ptr<Tesk::Transform> m_transform;
    Tesk::Device3D* m_device = nullptr;
    float m_shadowLight[3] = {0, 0, 0};
    float m_low[3] = {0, 0, 0};
    float m_high[3] = {0, 0, 0};
    bool m_boundsFound = false;
};
