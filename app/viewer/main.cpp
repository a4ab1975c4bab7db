// frimble-viewer: shows one model of data.zip the way the game's full-detail
// pass draws it, on a floor with its stencil shadow.
//
//   frimble-viewer [-data data.zip] [-texture member] [-width w] [-height h]
//                  [-screenshot file.png] [-noshadow] model
//
// model is a name ("frosty" for mesh/frosty.ms3d) or a member path. Keys:
// Left/Right turn the model, Up/Down raise and lower the camera, A/D move the
// light around, W/S raise and lower it, q quits. With -screenshot one frame is
// saved as PNG and the program ends.

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

#include "app/Keys.h"
#include "app/viewer/Screenshot.h"
#include "app/viewer/ViewerScene.h"
#include "assets/DataLibrary.h"
#include "assets/LibraryLoad.h"
#include "mesh/Mesh.h"
#include "tesk/Texture.h"
#include "tesk/gl/GLDevice.h"

namespace {

const char Usage[] = "usage: frimble-viewer [-data data.zip] [-texture member] [-width w] [-height h]\n"
                     "                      [-screenshot file.png] [-noshadow] model\n";

constexpr float TurnPerFrame = 0.03f; // radians
// Frames shown before a screenshot, so the window is mapped and exposed.
constexpr int SettleFrames = 3;

struct ModelTexture {
    const char* mesh;
    const char* texture;
};

// Meshes whose texture is not named after them.
const ModelTexture SharedTextures[] = {
    {"car_wheel", "texture/car_chassis.png"},
    {"box", "texture/present.png"},
};

std::string base_name(const std::string& model) {
    std::string name = model;
    size_t slash = name.rfind('/');
    if (slash != std::string::npos) name = name.substr(slash + 1);
    size_t dot = name.rfind('.');
    if (dot != std::string::npos) name = name.substr(0, dot);
    return name;
}

std::string texture_for(const std::string& name) {
    for (const ModelTexture& t : SharedTextures)
        if (name == t.mesh) return t.texture;
    return "texture/" + name + ".png";
}

struct Options {
    std::string data = "data.zip";
    std::string model;
    std::string texture;
    std::string screenshot;
    int width = 640;
    int height = 480;
    bool shadows = true;
};

bool parse(int argc, char** argv, Options& o) {
    for (int i = 1; i < argc; i++) {
        std::string a = argv[i];
        bool has_value = i + 1 < argc;
        if (a == "-data" && has_value)
            o.data = argv[++i];
        else if (a == "-texture" && has_value)
            o.texture = argv[++i];
        else if (a == "-screenshot" && has_value)
            o.screenshot = argv[++i];
        else if (a == "-width" && has_value)
            o.width = std::atoi(argv[++i]);
        else if (a == "-height" && has_value)
            o.height = std::atoi(argv[++i]);
        else if (a == "-noshadow")
            o.shadows = false;
        else if (a[0] != '-' && o.model.empty())
            o.model = a;
        else
            return false;
    }
    return !o.model.empty() && o.width > 0 && o.height > 0;
}

// Loads the mesh and the texture image; the image stays in the library's cache.
bool load_assets(const Options& o, const std::string& mesh_path, const std::string& texture_path, Mesh& mesh,
                 mirel::Image*& image) {
    return load_with_library([&](DataLibrary& library) {
        library.open(o.data.c_str());
        std::unique_ptr<mirel::DataSource> source(library.get(mesh_path.c_str()));
        mesh.load(*source);
        source.reset();
        image = library.getImage(texture_path.c_str(), true);
    });
}

} // namespace

int main(int argc, char** argv) {
    Options o;
    if (!parse(argc, argv, o)) {
        std::fputs(Usage, stderr);
        return 2;
    }
    std::string name = base_name(o.model);
    std::string mesh_path = o.model.find('/') == std::string::npos ? "mesh/" + name + ".ms3d" : o.model;
    std::string texture_path = o.texture.empty() ? texture_for(name) : o.texture;

    GLTesk::GLDevice device;
    std::string title = "frimble-viewer: " + mesh_path;
    device.set_title(title.c_str());
    Tesk::Status status = device.mode(o.width, o.height, false, 24);
    device.set_stencil_bits(8);
    if (status == Tesk::Ok) status = device.open();
    if (status != Tesk::Ok) {
        std::fprintf(stderr, "frimble-viewer: %s\n", Tesk::status_message(status));
        return 1;
    }

    Mesh mesh;
    mirel::Image* image = nullptr;
    if (!load_assets(o, mesh_path, texture_path, mesh, image)) {
        device.close();
        return 1;
    }
    if (mesh.triangle_count() == 0) {
        std::fprintf(stderr, "frimble-viewer: %s has no triangles\n", mesh_path.c_str());
        device.close();
        return 1;
    }

    std::unique_ptr<Tesk::Texture> texture;
    int width = 0, height = 0;
    uint8_t* pixels = nullptr;
    image->getInfo(&width, &height, nullptr, nullptr);
    image->getData(&pixels, nullptr, nullptr, nullptr);
    texture.reset(device.create_texture(width, height, 2, 2));
    status = texture->upload(pixels, 0, 16);
    if (status != Tesk::Ok) {
        std::fprintf(stderr, "frimble-viewer: %s: %s\n", texture_path.c_str(), Tesk::status_message(status));
        texture.reset();
        device.close();
        return 1;
    }

    ViewerScene scene(&device, &mesh, texture.get());
    int frames = 0;
    bool saved = false;
    while (device.running()) {
        // The window reports its close button only; the keys that end the game end the viewer too.
        if (key_held(device, KeyQ) || key_held(device, KeyEscape) || key_tapped(device, KeyQ) ||
            key_tapped(device, KeyEscape))
            break;
        if (key_held(device, KeyLeft)) scene.turn(-TurnPerFrame);
        if (key_held(device, KeyRight)) scene.turn(TurnPerFrame);
        if (key_held(device, KeyUp)) scene.tilt_camera(TurnPerFrame);
        if (key_held(device, KeyDown)) scene.tilt_camera(-TurnPerFrame);
        if (key_held(device, KeyA)) scene.orbit_light(-TurnPerFrame);
        if (key_held(device, KeyD)) scene.orbit_light(TurnPerFrame);
        if (key_held(device, KeyW)) scene.raise_light(TurnPerFrame);
        if (key_held(device, KeyS)) scene.raise_light(-TurnPerFrame);
        scene.draw(o.shadows);
        if (!o.screenshot.empty() && ++frames > SettleFrames) {
            saved = save_screenshot(o.screenshot.c_str(), o.width, o.height);
            break;
        }
        device.update();
    }
    texture.reset();
    device.close();
    if (!o.screenshot.empty()) return saved ? 0 : 1;
    return 0;
}
