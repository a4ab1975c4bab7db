#pragma once

// The whole life of the game: the device, the scene, the intro, the play
// phase and the teardown.

#include "app/LaunchOptions.h"

struct GameScene;
namespace Tesk {
class Device3D;
}

// The three stages run_game calls in order; tests give their own.
struct GameStages {
    bool (*setup)(Tesk::Device3D& device, const LaunchOptions& options, GameScene& scene);
    // False when the window was closed during the intro.
    bool (*intro)(Tesk::Device3D& device, GameScene& scene);
    void (*play)(Tesk::Device3D& device, const LaunchOptions& options, GameScene& scene);
};

// The game's own stages, paced at 60 frames a second.
const GameStages& game_stages();

// 0 after a normal end, -1 after a failure whose text (possibly empty) is in
// error_text. Runs on the platform's device.
int run_game(const LaunchOptions& options);

// The same on a given device, which run_game owns and deletes.
int run_game(const LaunchOptions& options, Tesk::Device3D* device, const GameStages& stages = game_stages());
