// Builds the scene from data.zip: the sound, the world and its objects, the font and the intro.

#include "app/GameScene.h"

#include "app/GameStage.h"
#include "app/ScenePasses.h"
#include "assets/DataLibrary.h"
#include "assets/LibraryLoad.h"
#include "mesh/Mesh.h"
#include "mirel/core/DataSource.h"
#include "mirel/core/Error.h"
#include "mirel/image/Image.h"
#include "sim/DynamicsWorld.h"
#include "sim/OdeHandlers.h"
#include "sim/SceneModel.h"
#include "sound/SoundModule.h"
#include "sound/SoundSystem.h"
#include "tesk/Device.h"
#include "tesk/RenderStates.h"
#include "tesk/Texture.h"

namespace {

constexpr const char* DataFile = "data.zip";
constexpr int WorldCapacity = 64;

constexpr int ModuleFlags = 4;

// The window's icon, the package's own picture at the sizes desktops show.
const char* const IconMembers[] = {"icon/frimble-16.png", "icon/frimble-32.png", "icon/frimble-48.png"};
constexpr int IconCount = sizeof IconMembers / sizeof IconMembers[0];
constexpr int IconFormat = 2; // A8B8G8R8: bytes R, G, B, A

// The game plays on with the desktop's generic icon when an archive lacks its own.
void give_window_icons(Tesk::Device3D& device, DataLibrary& library) {
    std::unique_ptr<mirel::Image> images[IconCount];
    Tesk::IconImage icons[IconCount];
    int count = 0;
    for (const char* member : IconMembers) {
        try {
            images[count].reset(library.getImage(member, false));
        } catch (const mirel::BaseError&) {
            continue;
        }
        mirel::Image& image = *images[count];
        uint8_t* pixels = nullptr;
        image.getData(&pixels, nullptr, nullptr, nullptr);
        if (!pixels || image.loadedFormat() != IconFormat) continue;
        icons[count] = Tesk::IconImage{image.loadedWidth(), image.loadedHeight(), pixels};
        count++;
    }
    device.set_icons(icons, count);
}

void build(Tesk::Device3D& device, const LaunchOptions& options, GameScene& scene, DataLibrary& library) {
    library.open(DataFile);
    give_window_icons(device, library);
    SoundSystem::instance()->init(options.sound_driver);

    DynamicsWorld& world = *DynamicsWorld::instance();
    world.init(&device, &library, WorldCapacity);
    world.set_stage(&game_stage());
    world.camera()->in_room = true; // the play view never looks through a wall
    scene.cast = populate_scene(world);

    int width = 0, height = 0;
    scene.font_texture = load_texture(&device, &library, "texture/font.png", TextureKeepAlpha, &width, &height);
    init_font(scene.font, &device, scene.font_texture.get(), width, height);

    scene.intro.mesh = load_mesh(&library, "mesh/frosty.ms3d").release();
    scene.intro.texture = load_texture(&device, &library, "texture/frosty.png").release();

    scene.intro.music = load_tune(&library, "soundtrack/q-zel99.xm", ModuleFlags).release();
}

} // namespace

GameScene::GameScene() = default;
GameScene::~GameScene() = default;

bool setup_scene(Tesk::Device3D& device, const LaunchOptions& options, GameScene& scene) {
    install_ode_handlers();
    set_scene_material(device);
    clear_to_black(device);
    device.update(); // a black frame while loading
    if (load_with_library([&](DataLibrary& library) { build(device, options, scene, library); })) return true;
    release_scene(scene);
    return false;
}

void release_scene(GameScene& scene) {
    DynamicsWorld::destroy_instance();
    scene.cast = SceneCast();
    release_intro(scene.intro);
    scene.font_texture.reset();
    scene.font = Font();
}
