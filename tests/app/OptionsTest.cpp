// Tests of the command-line parser: a table of argument lists and their options, and -help.

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "app/Options.h"

namespace {

// What one call of parse_options leaves behind: the options it filled in, its return value and all
// it wrote to stderr. The return value and the complaints are kept apart because a complaint alone
// does not make the result false.
struct Parsed {
    LaunchOptions options;
    bool result;
    std::string complaints;
};

// Takes the list by value because it puts a program name in front and hands out writable pointers
// into its own strings.
Parsed parse(std::vector<std::string> args) {
    // Fills the argv[0] slot, so {"-fs"} reaches the parser with a count of 2. It must come before
    // the pointers are taken, since inserting moves the strings.
    args.insert(args.begin(), "frimble-x11");
    std::vector<char*> argv;
    // The pointers aim into args, which must stay unchanged until the parser returns. No null
    // pointer closes the list: the count alone marks its end.
    for (std::string& a : args) argv.push_back(a.data());
    Parsed parsed;
    parsed.options.width = 12345; // parse_options must reset to the defaults first
    testing::internal::CaptureStderr();
    parsed.result = parse_options(parsed.options, static_cast<int>(argv.size()), argv.data());
    // Ends the capture begun above and gives stderr back, so the next call can start a capture of
    // its own.
    parsed.complaints = testing::internal::GetCapturedStderr();
    return parsed;
}

// One row: the arguments without the program name, every option expected afterwards, and the exact
// stderr text, line breaks included.
struct Case {
    std::vector<std::string> args;
    uint32_t width, height, depth;
    bool fullscreen;
    SoundDriver sound;
    DetailLevel detail;
    std::string complaints;
};

} // namespace

// An option that wants a value takes the next argument whatever it looks like: in "-width -height
// 600" the width reads "-height" and becomes 0, "600" is left over as unknown, and the height
// stays 480. A missing value or an unknown driver name leaves the default, and of -nosound and
// -sound the later one wins.
TEST(Options, StateMachine) {
    // clang-format off
    const Case cases[] = {
        {{}, 640, 480, 32, false, SoundOss, DetailFull, ""},
        {{"-x", "800", "-y", "600"}, 800, 600, 32, false, SoundOss, DetailFull, ""},
        {{"-X", "800", "-Y", "600", "-SOUND", "ALSA"}, 800, 600, 32, false, SoundAlsa, DetailFull, ""},
        {{"-Width", "1024", "-HEIGHT", "768", "-Depth", "16"}, 1024, 768, 16, false, SoundOss, DetailFull, ""},
        {{"-fs"}, 640, 480, 32, true, SoundOss, DetailFull, ""},
        {{"-FullScreen"}, 640, 480, 32, true, SoundOss, DetailFull, ""},
        {{"-width", "-height", "600"}, 0, 480, 32, false, SoundOss, DetailFull,
         "- \"-height\" isn't what i'd call a number.\n- what the fuck is a \"600\"?\n"},
        {{"-width", "0"}, 0, 480, 32, false, SoundOss, DetailFull, "- \"0\" isn't what i'd call a number.\n"},
        {{"-width", "800x"}, 800, 480, 32, false, SoundOss, DetailFull, ""},
        {{"-width", "  +720"}, 720, 480, 32, false, SoundOss, DetailFull, ""},
        {{"-height", "abc"}, 640, 0, 32, false, SoundOss, DetailFull, "- \"abc\" isn't what i'd call a number.\n"},
        {{"-sound"}, 640, 480, 32, false, SoundOss, DetailFull, "- you were saying ..?\n"},
        {{"-width"}, 640, 480, 32, false, SoundOss, DetailFull, "- you were saying ..?\n"},
        {{"-sound", "esd"}, 640, 480, 32, false, SoundEsd, DetailFull, ""},
        {{"-sound", "None"}, 640, 480, 32, false, SoundNone, DetailFull, ""},
        {{"-sound", "beeper"}, 640, 480, 32, false, SoundOss, DetailFull, "- blow it out your \"beeper\"\n"},
        {{"-nosound", "-sound", "oss"}, 640, 480, 32, false, SoundOss, DetailFull, ""},
        {{"-sound", "alsa", "-nosound"}, 640, 480, 32, false, SoundNone, DetailFull, ""},
        {{"-detail", "low"}, 640, 480, 32, false, SoundOss, DetailLow, ""},
        {{"-detail", "MEDIUM"}, 640, 480, 32, false, SoundOss, DetailMedium, ""},
        {{"-detail", "ultra", "-x", "800"}, 800, 480, 32, false, SoundOss, DetailFull,
         "- perhaps if i knew what a \"ultra\" was.."},
        {{"--x", "fullscreen"}, 640, 480, 32, false, SoundOss, DetailFull,
         "- what the fuck is a \"--x\"?\n- what the fuck is a \"fullscreen\"?\n"},
        {{"-fs-"}, 640, 480, 32, false, SoundOss, DetailFull, "- what the fuck is a \"-fs-\"?\n"},
    };
    // clang-format on
    for (const Case& c : cases) {
        std::string label;
        for (const std::string& a : c.args) label += a + " ";
        Parsed p = parse(c.args);
        // Rows with complaints must return true as well: bad arguments are reported, not fatal.
        EXPECT_TRUE(p.result) << label;
        EXPECT_EQ(p.options.width, c.width) << label;
        EXPECT_EQ(p.options.height, c.height) << label;
        EXPECT_EQ(p.options.depth, c.depth) << label;
        EXPECT_EQ(p.options.fullscreen, c.fullscreen) << label;
        EXPECT_EQ(p.options.sound_driver, c.sound) << label;
        EXPECT_EQ(p.options.detail, c.detail) << label;
        EXPECT_EQ(p.complaints, c.complaints) << label;
    }
}

// Only a -help read as an option makes the parser return false.
TEST(Options, HelpPrintsTheUsageAndStops) {
    const std::string usage = "frimble thing, or something.\n"
                              "options:\n"
                              "\t-width/-x <width> - set display width\n"
                              "\t-height/-y <height> - set display height\n"
                              "\t-depth <depth> - set display depth (for fullscreen only)\n"
                              "\t-fullscreen - enable fullscreen display\n"
                              "\t-nosound - no sound output\n"
                              "\t-sound [none|oss|esd|alsa] - select sound output driver\n"
                              "\t-detail [full|medium|low] - select detail level\n"
                              "\n\n";
    Parsed p = parse({"-HELP"});
    EXPECT_FALSE(p.result);
    EXPECT_EQ(p.complaints, usage);

    // Arguments before -help have been complained about; those after are never looked at.
    p = parse({"bogus", "-help", "-width", "nonsense", "-sound"});
    // Had parsing gone on, "nonsense" and the -sound without a value would each have added a
    // complaint after the usage.
    EXPECT_FALSE(p.result);
    EXPECT_EQ(p.complaints, "- what the fuck is a \"bogus\"?\n" + usage);

    // -help taken as a number is just a bad number.
    p = parse({"-x", "-help"});
    EXPECT_TRUE(p.result);
    EXPECT_EQ(p.complaints, "- \"-help\" isn't what i'd call a number.\n");
}
