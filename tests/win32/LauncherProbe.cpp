// The launcher dialog alone, for tests that drive it with real key presses:
// prints what "Run it" chose, or "cancel".

#include <cstdio>

#include "win32/Launcher.h"

int main() {
    LaunchOptions options;
    if (!run_launcher(options)) {
        std::printf("cancel\n");
        return 0;
    }
    std::printf("run %u %u %u %d %d %d\n", options.width, options.height, options.depth, options.fullscreen ? 1 : 0,
                static_cast<int>(options.sound_driver), static_cast<int>(options.detail));
    return 0;
}
