// frimble-xmplay: plays a tracker module through the game's sound layer, so a
// person can listen to a tune with the output the game would use.
//
//   frimble-xmplay FILE [-sound none|oss|esd|alsa|winmm|directsound]
//                       [-driver SDLNAME] [-order N] [-seconds S]
//
// -sound picks an output the way the game's launch options do; -driver names
// an SDL audio driver directly ("disk" writes the mix to SDL_DISKAUDIOFILE).
// It shows the order, row and speed as they change; Ctrl-C ends it.

#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <strings.h>
#include <thread>

#include "mirel/core/Error.h"
#include "mirel/core/FileDataSource.h"
#include "sound/SoundModule.h"
#include "sound/SoundSystem.h"

namespace {

// Parses the arguments, starts the output, loads the module and then polls its position until the
// time is up or a signal sets s_interrupted. The mixer plays meanwhile, so the loop only reports.
// The output starts before the file is opened, and the module is deleted before the sound system
// shuts down. The exit code is 2 for bad arguments, 1 for a failed start or load, otherwise 0.
const int PollMilliseconds = 5;

// A signal handler may safely store only to such a type; volatile makes the loop read it afresh on
// each pass.
volatile std::sig_atomic_t s_interrupted = 0;

void on_interrupt(int) { s_interrupted = 1; }

void usage() {
    std::fprintf(stderr, "usage: frimble-xmplay FILE [-sound none|oss|esd|alsa|winmm|directsound]\n"
                         "                           [-driver SDLNAME] [-order N] [-seconds S]\n");
}

// Ignores case, and leaves driver as it was when no name matches.
bool driver_by_name(const char* name, SoundDriver& driver) {
    static const struct {
        const char* name;
        SoundDriver driver;
    } table[] = {
        {"none", SoundNone},
        {"winmm", SoundWindowsMultimedia},
        {"directsound", SoundDirectSound},
        {"oss", SoundOss},
        {"esd", SoundEsd},
        {"alsa", SoundAlsa},
    };
    for (const auto& entry : table) {
        if (strcasecmp(name, entry.name) == 0) {
            driver = entry.driver;
            return true;
        }
    }
    return false;
}

} // namespace

int main(int argc, char** argv) {
    const char* file = nullptr;
    const char* sdlDriver = nullptr;
    SoundDriver driver = SoundOss;
    int order = 0;
    double seconds = 0; // 0: until interrupted

    for (int i = 1; i < argc; ++i) {
        const char* arg = argv[i];
        // An option in last place without its value falls through to the usage text, as does a
        // second file name.
        bool hasValue = i + 1 < argc;
        if (std::strcmp(arg, "-sound") == 0 && hasValue) {
            if (!driver_by_name(argv[++i], driver)) {
                std::fprintf(stderr, "unknown sound output \"%s\"\n", argv[i]);
                usage();
                return 2;
            }
        } else if (std::strcmp(arg, "-driver") == 0 && hasValue) {
            sdlDriver = argv[++i];
        } else if (std::strcmp(arg, "-order") == 0 && hasValue) {
            order = std::atoi(argv[++i]);
        } else if (std::strcmp(arg, "-seconds") == 0 && hasValue) {
            seconds = std::atof(argv[++i]);
        } else if (arg[0] != '-' && !file) {
            file = arg;
        } else {
            usage();
            return 2;
        }
    }
    if (!file) {
        usage();
        return 2;
    }

    std::signal(SIGINT, on_interrupt);
    std::signal(SIGTERM, on_interrupt);

    SoundSystem* sound = SoundSystem::instance();
    std::unique_ptr<SoundModule> module;
    try {
        // A -driver name wins over -sound, whichever came first.
        if (sdlDriver)
            sound->init_sdl(sdlDriver);
        else
            sound->init(driver);
        mirel::FileDataSource source(file);
        const int flags = 0;
        module.reset(sound->load_module(source, flags, -1));
    } catch (const mirel::BaseError& error) {
        error.print();
        // The output may already be running when the load fails; this closes it and deletes the
        // instance, so sound is not touched again.
        sound->shutdown();
        return 1;
    }
    std::printf("playing %s through SDL's \"%s\" driver\n", file, sound->output_driver());

    module->play();
    // Text without a leading number became 0 in atoi, so it leaves the order alone.
    if (order != 0) module->set_order(order);

    const auto start = std::chrono::steady_clock::now();
    // Starting at -1 makes order 0, row 0 count as a change and print.
    int lastOrder = -1;
    int lastRow = -1;
    while (!s_interrupted) {
        int o = module->get_order();
        int r = module->get_row();
        if (o != lastOrder || r != lastRow) {
            std::printf("\rorder %3d  row %3d  speed %2d ", o, r, module->get_speed());
            // The line ends without a newline, so it could otherwise sit in the buffer.
            std::fflush(stdout);
            lastOrder = o;
            lastRow = r;
        }
        std::chrono::duration<double> elapsed = std::chrono::steady_clock::now() - start;
        // Zero or less means no limit. The check comes once per poll, so the end may fall a few
        // milliseconds late.
        if (seconds > 0 && elapsed.count() >= seconds) break;
        std::this_thread::sleep_for(std::chrono::milliseconds(PollMilliseconds));
    }
    std::printf("\n");

    module->stop();
    module.reset();
    sound->shutdown();
    return 0;
}
