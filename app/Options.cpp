// The usage text and the command-line parser that fills the launch options.

#include "app/Options.h"

#include <cctype>
#include <cstdio>
#include <strings.h>

// Turns the command line into LaunchOptions with a small state machine: each argument is read
// according to what the one before it asked for. An option that needs a value changes the state,
// and for numbers also points target at the field to fill; the next argument is then taken as that
// value, even if it looks like an option. Once the value is handled the parser expects an option
// again. Repeated options overwrite earlier ones.
const char* const UsageText = "frimble thing, or something.\n"
                              "options:\n"
                              "\t-width/-x <width> - set display width\n"
                              "\t-height/-y <height> - set display height\n"
                              "\t-depth <depth> - set display depth (for fullscreen only)\n"
                              "\t-fullscreen - enable fullscreen display\n"
                              "\t-nosound - no sound output\n"
                              "\t-sound [none|oss|esd|alsa] - select sound output driver\n"
                              "\t-detail [full|medium|low] - select detail level\n"
                              "\n"
                              "\n";

namespace {

enum ParseState { ExpectOption, ExpectNumber, ExpectSound, ExpectDetail };

// Whole-string match that ignores case: "-WIDTH" is "-width", but "-wid" is not.
bool is(const char* argument, const char* name) { return strcasecmp(argument, name) == 0; }

// Unsigned decimal in the manner of strtoul: leading blanks and a sign are
// accepted and conversion stops at the first non-digit, but values that do
// not fit stay at the largest 32-bit number instead of wrapping.
uint32_t parse_number(const char* text) {
    while (std::isspace(static_cast<unsigned char>(*text))) text++;
    bool negative = false;
    if (*text == '+' || *text == '-') negative = *text++ == '-';
    uint64_t value = 0;
    while (*text >= '0' && *text <= '9') {
        value = value * 10 + static_cast<uint64_t>(*text++ - '0');
        // Held one above the limit, the value stays over it for the digits that follow: 4294967296
        // * 10 + 9 still fits 64 bits, so the loop cannot wrap.
        if (value > UINT32_MAX) value = uint64_t(UINT32_MAX) + 1;
    }
    // Tested before the sign, so an oversized number gives 4294967295 with a minus too.
    if (value > UINT32_MAX) return UINT32_MAX;
    uint32_t result = static_cast<uint32_t>(value);
    // Unsigned negation wraps modulo 2^32: "-1" becomes 4294967295.
    return negative ? 0u - result : result;
}

} // namespace

bool parse_options(LaunchOptions& options, int argc, char** argv) {
    // Whatever the caller had set is dropped; options not named keep their defaults.
    options = LaunchOptions();
    ParseState state = ExpectOption;
    uint32_t* target = nullptr;

    // argv[0] is the program's name.
    for (int i = 1; i < argc; i++) {
        const char* arg = argv[i];
        switch (state) {
        case ExpectOption:
            if (is(arg, "-fullscreen") || is(arg, "-fs")) {
                options.fullscreen = true;
            } else if (is(arg, "-depth")) {
                target = &options.depth;
                state = ExpectNumber;
            } else if (is(arg, "-width") || is(arg, "-x")) {
                target = &options.width;
                state = ExpectNumber;
            } else if (is(arg, "-height") || is(arg, "-y")) {
                target = &options.height;
                state = ExpectNumber;
            } else if (is(arg, "-nosound")) {
                options.sound_driver = SoundNone;
            } else if (is(arg, "-sound")) {
                state = ExpectSound;
            } else if (is(arg, "-detail")) {
                state = ExpectDetail;
            } else if (is(arg, "-help")) {
                std::fputs(UsageText, stderr);
                // Arguments after "-help" are not read.
                return false;
            } else {
                std::fprintf(stderr, "- what the fuck is a \"%s\"?\n", arg);
            }
            break;

        case ExpectNumber:
            *target = parse_number(arg);
            // Zero is what text without leading digits gives, so "abc" and "0" get the same
            // complaint.
            if (*target == 0) std::fprintf(stderr, "- \"%s\" isn't what i'd call a number.\n", arg);
            state = ExpectOption;
            break;

        case ExpectSound:
            if (is(arg, "none"))
                options.sound_driver = SoundNone;
            else if (is(arg, "oss"))
                options.sound_driver = SoundOss;
            else if (is(arg, "esd"))
                options.sound_driver = SoundEsd;
            else if (is(arg, "alsa"))
                options.sound_driver = SoundAlsa;
            else
                std::fprintf(stderr, "- blow it out your \"%s\"\n", arg);
            // An unknown name leaves the driver as it was, and the next argument is read as an
            // option.
            state = ExpectOption;
            break;

        case ExpectDetail:
            if (is(arg, "full"))
                options.detail = DetailFull;
            else if (is(arg, "medium"))
                options.detail = DetailMedium;
            else if (is(arg, "low"))
                options.detail = DetailLow;
            else
                std::fprintf(stderr, "- perhaps if i knew what a \"%s\" was..", arg);
            state = ExpectOption;
            break;
        }
    }
    // The last option still waits for its value, as in "-width" alone; its field is left
    // unchanged.
    if (state != ExpectOption) std::fputs("- you were saying ..?\n", stderr);
    return true;
}
