// datagen: paints, models and packs the game's data archive.
// Usage: datagen OUTPUT.zip

#include <cstdio>
#include <string>

#include "data/Car.h"
#include "data/GeneratorError.h"
#include "data/Icon.h"
#include "data/Keyboard.h"
#include "data/Ms3dWriter.h"
#include "data/PngWriter.h"
#include "data/Present.h"
#include "data/Ramps.h"
#include "data/Room.h"
#include "data/Snowman.h"
#include "data/ZipWriter.h"
#include "data/font/Font.h"
#include "data/music/Tunes.h"

namespace {

using namespace datagen;

// Every mesh but the room casts a shadow, and shadow volumes need closed surfaces.
void add_mesh(ZipWriter& zip, const std::string& name, const MeshBuilder& mesh, const std::string& texture,
              bool casts_shadow) {
    // Checked before encoding, so an open mesh stops the run by exception, and its name in the
    // message tells which model to mend.
    if (casts_shadow && !mesh.is_closed()) throw GeneratorError(name + " is not a closed surface");
    zip.add(name, encode_ms3d(mesh, texture));
}

// For images whose alpha carries nothing, such as paint_car's opaque atlas. The font and the icons
// call encode_png themselves with Rgba, because they need their alpha.
void add_texture(ZipWriter& zip, const std::string& name, const RgbaImage& image) {
    zip.add(name, encode_png(image, PngChannels::Rgb));
}

void generate(const std::string& output) {
    ZipWriter zip;
    zip.add("texture/font.png", encode_png(font_image(), PngChannels::Rgba));
    add_mesh(zip, "mesh/frosty.ms3d", build_snowman(), "texture/frosty.png", true);
    add_texture(zip, "texture/frosty.png", paint_snowman());
    zip.add("soundtrack/q-zel99.xm", intro_tune_xm());
    add_mesh(zip, "mesh/car_chassis.ms3d", build_car_chassis(), "texture/car_chassis.png", true);
    // The wheel names the chassis's texture because both meshes map into the one atlas that
    // paint_car draws, so that picture is added once. A mesh refers to its texture only by this
    // string, which has to match the entry's name exactly.
    add_mesh(zip, "mesh/car_wheel.ms3d", build_car_wheel(), "texture/car_chassis.png", true);
    add_texture(zip, "texture/car_chassis.png", paint_car());
    add_mesh(zip, "mesh/room.ms3d", build_room(), "texture/room.png", false);
    add_texture(zip, "texture/room.png", paint_room());
    add_mesh(zip, "mesh/ramps.ms3d", build_ramps(), "texture/ramps.png", true);
    add_texture(zip, "texture/ramps.png", paint_ramps());
    add_mesh(zip, "mesh/box.ms3d", build_present_box(), "texture/present.png", true);
    add_texture(zip, "texture/present.png", paint_present());
    zip.add("soundtrack/PT82.xm", keyboard_tune_xm());
    add_mesh(zip, "mesh/pt82.ms3d", build_keyboard(), "texture/pt82.png", true);
    add_texture(zip, "texture/pt82.png", paint_keyboard());
    for (int size : WindowIconSizes)
        zip.add("icon/frimble-" + std::to_string(size) + ".png", encode_png(paint_icon(size), PngChannels::Rgba));
    // The output path is first used here, after every model and picture has been built. If the
    // icons fail afterwards, the exception still reaches main, which deletes the finished archive.
    zip.write(output);
    write_icons_beside(output);
}

} // namespace

int main(int argc, char** argv) {
    // argc counts the program's own name, so 2 means exactly one argument.
    if (argc != 2) {
        std::fprintf(stderr, "usage: datagen OUTPUT.zip\n");
        return 2;
    }
    try {
        generate(argv[1]);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "datagen: %s\n", e.what());
        // Also deletes an archive left by an earlier run, even when the failure came before
        // zip.write, so a failed build can't go on with stale data.
        std::remove(argv[1]);
        return 1;
    }
    return 0;
}
