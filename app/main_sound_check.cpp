// frimble-sound-check: whether the game's sound output would open with these
// arguments. Exit status 0 when it would (or no sound is asked for), 1 when
// not; the frimble command asks before it starts the game, and plays in
// silence rather than let the game end at once.

#include "app/Options.h"
#include "mirel/core/Error.h"
#include "sound/SoundSystem.h"

int main(int argc, char** argv) {
    LaunchOptions options;
    // The game itself complains about the arguments, and answers -help.
    if (!parse_options(options, argc, argv)) return 0;
    int status = 0;
    try {
        SoundSystem::instance()->init(options.sound_driver);
    } catch (const mirel::BaseError&) {
        status = 1;
    }
    SoundSystem::shutdown_instance();
    return status;
}
