// The frame benches' shared stages.

#include "bench/app/FrameRun.h"

#include "app/Intro.h"

namespace frame_bench {

bool skip_intro(Tesk::Device3D&, GameScene& scene) {
    release_intro(scene.intro);
    // True lets the play stage follow.
    return true;
}

void play_unpaced(Tesk::Device3D& device, const LaunchOptions& options, GameScene& scene, PlayObserver* observer) {
    PlayTiming timing;
    // Zero leaves no frame time to wait out, so drawing sets the pace.
    timing.frame_seconds = 0;
    // Null when the bench times frames elsewhere.
    timing.observer = observer;
    play_game(device, options, scene.font, timing);
}

} // namespace frame_bench
