#pragma once

// What the set-up makes for the rest of the run besides the world, and the
// set-up itself.

#include <memory>

#include "app/Font.h"
#include "app/Intro.h"
#include "app/LaunchOptions.h"
#include "sim/SceneCast.h"

namespace Tesk {
class Device3D;
class Texture;
} // namespace Tesk

struct GameScene {
    Font font;
    std::unique_ptr<Tesk::Texture> font_texture;
    IntroResources intro;
    // The room and the car: the world neither lists nor deletes them.
    SceneCast cast;

    GameScene();
    ~GameScene();
    GameScene(const GameScene&) = delete;
    GameScene& operator=(const GameScene&) = delete;
};

// Builds the scene from data.zip in the working directory. A mirel::BaseError
// on the way is printed by the error itself and gives false, all that was
// made by then released again: no world, an empty scene.
bool setup_scene(Tesk::Device3D& device, const LaunchOptions& options, GameScene& scene);

// The world first, as it names the cast; then the cast, what the intro left
// and the font. The sound system stays.
void release_scene(GameScene& scene);
