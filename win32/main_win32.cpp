// The Windows entry: the launcher dialog into launch options, then the game.

#include <windows.h>

#include "app/ErrorText.h"
#include "app/RunGame.h"
#include "mirel/core/Error.h"
#include "win32/Launcher.h"

namespace {
constexpr int ExitFailure = 1;

void show_error(const char* text) { MessageBoxA(nullptr, text, "Error", MB_OK | MB_ICONERROR); }
} // namespace

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int) {
    LaunchOptions options;
    // A false return ends the process with code 0, so it does not count as a failure.
    if (!run_launcher(options)) return 0;

    // Declared outside the try so the check below can read it; the catch returns before it could
    // be read unset.
    int result;
    try {
        result = run_game(options);
    } catch (const mirel::BaseError& error) {
        error.print();
        return ExitFailure;
    }
    // Any nonzero result, say 3, leaves the process as exit code 1.
    if (result != 0) {
        show_error(last_error().c_str());
        return ExitFailure;
    }
    return 0;
}
