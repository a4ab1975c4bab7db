// The Linux entry: the command line into launch options, then the game.

#include <cstdio>

#include "app/ErrorText.h"
#include "app/Options.h"
#include "app/RunGame.h"
#include "mirel/core/Error.h"

int main(int argc, char** argv) {
    LaunchOptions options;
    if (!parse_options(options, argc, argv)) return 0;

    int result;
    try {
        result = run_game(options);
    } catch (const mirel::BaseError& error) {
        error.print();
        return 1;
    }
    if (result != 0) {
        std::fprintf(stderr, "%s\n", last_error().c_str());
        return 1;
    }
    return 0;
}
