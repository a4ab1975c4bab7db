#include "app/GameScene.h"

#include "app/GameStage.h"
#include "assets/DataLibrary.h"
#include "mesh/Mesh.h"
#include "mirel/core/DataSource.h"
#include "mirel/core/Error.h"
#include "mirel/image/Image.h"
#include "sim/DynamicsWorld.h"
#include "sim/OdeHandlers.h"
#include "sound/SoundModule.h"
#include "sound/SoundSystem.h"
#include "tesk/Device.h"
#include "tesk/RenderStates.h"
#include "tesk/Texture.h"

namespace {

constexpr const char* DataFile = "data.zip";
constexpr int WorldCapacity = 64;

constexpr int PixelFormatRgba = 2;
constexpr int KeepAlpha = 0;
constexpr int NoAlpha = 2;
constexpr int LastMipmapLevel = 16;
constexpr int ModuleFlags = 4;

void set_material(Tesk::Device3D& device) {
    Tesk::MaterialState* material = device.material_state();
    material->set_ambient(0.2f, 0.2f, 0.2f, 1);
    material->set_diffuse(0.5f, 0.5f, 0.5f, 1);
    material->set_specular(0.5f, 0.5f, 0.5f, 1);
    material->set_shininess(25);
}

void show_black_frame(Tesk::Device3D& device) {
    device.clear_depth(1.0f);
    device.clear_color(0, 0, 0, 1);
    device.clear_stencil(0);
    device.clear(Tesk::ClearColor | Tesk::ClearDepth);
    device.update();
}

// A texture of an image of the library's cache, all its mipmap levels uploaded.
Tesk::Texture* load_texture(Tesk::Device3D& device, DataLibrary& library, const char* path, int alpha_mode,
                            int* width_out = nullptr, int* height_out = nullptr) {
    mirel::Image* image = library.getImage(path, true);
    int width = 0, height = 0;
    uint8_t* pixels = nullptr;
    image->getInfo(&width, &height, nullptr, nullptr);
    image->getData(&pixels, nullptr, nullptr, nullptr);
    Tesk::Texture* texture = device.create_texture(width, height, PixelFormatRgba, alpha_mode);
    texture->upload(pixels, 0, LastMipmapLevel);
    if (width_out) *width_out = width;
    if (height_out) *height_out = height;
    return texture;
}

void build(Tesk::Device3D& device, const LaunchOptions& options, GameScene& scene, DataLibrary& library) {
    library.open(DataFile);
    SoundSystem::instance()->init(options.sound_driver);

    DynamicsWorld& world = *DynamicsWorld::instance();
    world.init(&device, &library, WorldCapacity);
    world.set_stage(&game_stage());
    scene.cast = populate_scene(world);

    int width = 0, height = 0;
    scene.font_texture.reset(load_texture(device, library, "texture/font.png", KeepAlpha, &width, &height));
    init_font(scene.font, &device, scene.font_texture.get(), width, height);

    scene.intro.mesh = new Mesh;
    std::unique_ptr<mirel::DataSource> mesh_source(library.get("mesh/frosty.ms3d"));
    scene.intro.mesh->load(*mesh_source);
    mesh_source.reset();
    scene.intro.texture = load_texture(device, library, "texture/frosty.png", NoAlpha);

    int size = 0;
    std::unique_ptr<mirel::DataSource> music(library.get("soundtrack/q-zel99.xm", &size));
    scene.intro.music = SoundSystem::instance()->load_module(*music, ModuleFlags, size);
}

} // namespace

GameScene::GameScene() = default;
GameScene::~GameScene() = default;

bool setup_scene(Tesk::Device3D& device, const LaunchOptions& options, GameScene& scene) {
    DataLibrary library;
    install_ode_handlers();
    set_material(device);
    show_black_frame(device);
    try {
        build(device, options, scene, library);
    } catch (const mirel::BaseError& error) {
        library.close();
        error.print();
        return false;
    }
    library.close();
    return true;
}
