// The Linux program as a user starts it: exit status and what it prints.

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

#include <gtest/gtest.h>

#include "app/Options.h"

namespace {

// Runs the built program in a child process and compares its exit status and both output streams
// with exact text. Each test goes through run, which sends the child's streams to temporary files,
// waits for it to end, reads the files back and returns an Outcome. The status is -1 when a signal
// ended the child, so a crash cannot pass for an exit code.
struct Outcome {
    int status = -1;
    std::string out, err;
};

std::string slurp(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// Runs frimble-x11 with the arguments; display "" runs it with no DISPLAY at all.
Outcome run(std::vector<std::string> args, const char* display) {
    std::string program = std::string(FRIMBLE_BUILD_DIR) + "/frimble-x11";
    // The names are built before the fork, so parent and child agree on them, and getpid keeps
    // test processes running at the same time apart.
    std::string outPath = testing::TempDir() + "entry-out-" + std::to_string(getpid());
    std::string errPath = testing::TempDir() + "entry-err-" + std::to_string(getpid());
    pid_t child = fork();
    if (child == 0) {
        FILE* out = std::freopen(outPath.c_str(), "w", stdout);
        FILE* err = std::freopen(errPath.c_str(), "w", stderr);
        // _exit skips the exit handlers and buffered output copied from the test process; 127
        // marks a failed redirect here or a failed execv below.
        if (!out || !err) _exit(127);
        if (display && !*display)
            unsetenv("DISPLAY");
        else if (display)
            setenv("DISPLAY", display, 1);
        std::vector<char*> argv{program.data()};
        for (std::string& a : args) argv.push_back(a.data());
        argv.push_back(nullptr);
        execv(program.c_str(), argv.data());
        _exit(127);
    }
    Outcome outcome;
    int wstatus = 0;
    waitpid(child, &wstatus, 0);
    outcome.status = WIFEXITED(wstatus) ? WEXITSTATUS(wstatus) : -1;
    outcome.out = slurp(outPath);
    outcome.err = slurp(errPath);
    unlink(outPath.c_str());
    unlink(errPath.c_str());
    return outcome;
}

} // namespace

TEST(Entry, HelpPrintsTheUsageAndExitsZero) {
    Outcome o = run({"-help"}, "");
    EXPECT_EQ(o.status, 0);
    EXPECT_EQ(o.err, UsageText);
    EXPECT_EQ(o.out, "");

    // -width takes "-height" as its value, which leaves "600" to be read as an option of its own.
    // The complaint about "ultra" ends without a newline, so the next one follows on the same
    // line.
    o = run({"-width", "-height", "600", "-detail", "ultra", "-sound", "pc", "-Help"}, "");
    EXPECT_EQ(o.status, 0);
    EXPECT_EQ(o.err, std::string("- \"-height\" isn't what i'd call a number.\n"
                                 "- what the fuck is a \"600\"?\n"
                                 "- perhaps if i knew what a \"ultra\" was.."
                                 "- blow it out your \"pc\"\n") +
                         UsageText);
}

TEST(Entry, NoDisplayFailsWithStatusOne) {
    Outcome o = run({"-sound"}, "");
    EXPECT_EQ(o.status, 1);
    EXPECT_EQ(o.err, "- you were saying ..?\nCouldn't set up rendering device: Unable to access the display\n");

    o = run({}, ":9999"); // a display nobody serves
    EXPECT_EQ(o.status, 1);
    EXPECT_EQ(o.err, "Couldn't set up rendering device: Unable to access the display\n");
}

TEST(Entry, SizesTheDisplayCannotTakeFailWithStatusOne) {
    const char* display = std::getenv("DISPLAY");
    if (!display || !*display) GTEST_SKIP() << "needs an X display";
    struct Case {
        std::vector<std::string> args;
        const char* err;
    };
    // A bad value is not fatal in itself: "-x 0" draws a complaint, and the run then goes on to
    // fail in the device set-up.
    const Case cases[] = {
        {{"-width", "5000"}, "Couldn't set up rendering device: The display window will not fit on the screen\n"},
        {{"-x", "0"},
         "- \"0\" isn't what i'd call a number.\n"
         "Couldn't set up rendering device: A numeric argument was out of range\n"},
    };
    for (const Case& c : cases) {
        Outcome o = run(c.args, display);
        EXPECT_EQ(o.status, 1) << c.args[0];
        EXPECT_EQ(o.err, c.err);
    }
}
