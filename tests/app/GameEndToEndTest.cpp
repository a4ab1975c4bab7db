// frimble-x11 as a player meets it, on an X server of the test's own: the
// intro, Space, driving and q with real key presses; and the game data
// missing or broken, which ends the run with the error's message, except for
// a broken mesh, which the game plays on without.

#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "support/ChildProcess.h"
#include "support/FakeInput.h"
#include "support/TitledWindow.h"
#include "support/XServer.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/keysym.h>

namespace {

using tesk_test::XInput;
using tesk_test::XServer;

constexpr int WindowTimeoutMs = 20000;
constexpr int ExitTimeoutMs = 20000;

// One run of the program in a working directory, its output kept in files.
class GameProcess : public tesk_test::ChildProcess {
public:
    GameProcess(const std::string& directory, const std::string& display) {
        m_out = directory + "/stdout.txt";
        m_err = directory + "/stderr.txt";
        std::string program = std::string(FRIMBLE_BUILD_DIR) + "/frimble-x11";
        start([&] {
            if (chdir(directory.c_str()) != 0) _exit(126);
            if (!std::freopen(m_out.c_str(), "w", stdout) || !std::freopen(m_err.c_str(), "w", stderr)) _exit(125);
            setenv("DISPLAY", display.c_str(), 1);
            setenv("LP_NUM_THREADS", "2", 1);
            // The records and ghost of a run stay in its own folder, away from the user's.
            setenv("XDG_DATA_HOME", (directory + "/data").c_str(), 1);
            execl(program.c_str(), program.c_str(), "-nosound", static_cast<char*>(nullptr));
        });
    }

    std::string out() const { return tesk_test::read_file(m_out); }
    std::string err() const { return tesk_test::read_file(m_err); }

private:
    std::string m_out, m_err;
};

class GameEndToEnd : public ::testing::Test {
protected:
    void SetUp() override {
        std::string why;
        m_server = XServer::start_xvfb("1024x768x24", nullptr, &why);
        if (!m_server) GTEST_SKIP() << why;
        m_dir = testing::TempDir() + "frimble-e2e-" + std::to_string(getpid());
        ASSERT_EQ(std::system(("rm -rf '" + m_dir + "' && mkdir -p '" + m_dir + "'").c_str()), 0);
    }
    void TearDown() override {
        if (!m_dir.empty()) std::system(("rm -rf '" + m_dir + "'").c_str());
    }

    void copy_archive() {
        std::string command = "cp '" + std::string(FRIMBLE_BUILD_DIR) + "/data.zip' '" + m_dir + "/'";
        ASSERT_EQ(std::system(command.c_str()), 0);
    }
    // Replaces (or adds) a member of the copied archive with the given bytes.
    void replace_member(const std::string& member, const std::string& bytes) {
        std::string path = m_dir + "/" + member;
        ASSERT_EQ(std::system(("mkdir -p \"$(dirname '" + path + "')\"").c_str()), 0);
        std::ofstream(path, std::ios::binary) << bytes;
        std::string command =
            "cd '" + m_dir + "' && zip -q -Z deflate data.zip '" + member + "' && rm '" + member + "'";
        ASSERT_EQ(std::system(command.c_str()), 0);
    }
    std::string member(const std::string& name) {
        std::string command = "unzip -p '" + m_dir + "/data.zip' '" + name + "'";
        std::string bytes;
        FILE* pipe = popen(command.c_str(), "r");
        char buffer[65536];
        size_t n;
        while ((n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0) bytes.append(buffer, n);
        pclose(pipe);
        return bytes;
    }

    Window wait_window(GameProcess& game, Display* display) {
        return tesk_test::wait_titled_window(display, "frimble by brask", game, WindowTimeoutMs);
    }

    // A key held for long enough that the game sees it on several frames.
    void tap(XInput& input, KeySym key, int ms = 150) {
        input.key(key, true);
        std::this_thread::sleep_for(std::chrono::milliseconds(ms));
        input.key(key, false);
        std::this_thread::sleep_for(std::chrono::milliseconds(150));
    }

    std::unique_ptr<XServer> m_server;
    std::string m_dir;
};

} // namespace

TEST_F(GameEndToEnd, IntroSpaceDriveAndQuit) {
    copy_archive();
    GameProcess game(m_dir, m_server->name());
    Display* display = XOpenDisplay(m_server->name().c_str());
    ASSERT_NE(display, nullptr);
    Window w = wait_window(game, display);
    ASSERT_NE(w, 0u) << game.out() << game.err();
    XInput input(m_server->name());
    ASSERT_TRUE(input.ok());
    input.focus(w);
    std::this_thread::sleep_for(std::chrono::milliseconds(500)); // the intro plays
    tap(input, XK_space);                                        // skips it
    tap(input, XK_space);                                        // starts the timer
    input.key(XK_Up, true);
    std::this_thread::sleep_for(std::chrono::milliseconds(1000));
    input.key(XK_Up, false);
    tap(input, XK_F3);
    tap(input, XK_F1);
    EXPECT_TRUE(game.running());
    tap(input, XK_q);
    EXPECT_EQ(game.wait_exit(ExitTimeoutMs), 0) << game.out() << game.err();
    EXPECT_EQ(game.out(), "");
    EXPECT_EQ(game.err(), "");
    XCloseDisplay(display);
}

// Failures of the set-up: the error reports itself on standard output, the
// entry adds an empty line on standard error, and the status is 1.
TEST_F(GameEndToEnd, MissingOrBrokenDataEndsTheRunWithTheErrorsMessage) {
    struct Case {
        const char* name;
        const char* out;
    };
    const std::string png_signature("\x89PNG\r\n\x1a\n", 8);
    const Case cases[] = {
        {"no archive", "Error: Error opening data.zip: No such file or directory\n"},
        {"corrupt image", "Error: Invalid PNG image\n"},
        {"cut-off tune", "Error: Unable to load module.\n"},
        {"missing member", "Error: DataLibrary::get - file not found. Panic.\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_EQ(std::system(("rm -f '" + m_dir + "/data.zip'").c_str()), 0);
        std::string name = c.name;
        if (name != "no archive") copy_archive();
        if (name == "corrupt image") replace_member("texture/present.png", png_signature + std::string(4000, 'A'));
        if (name == "cut-off tune") replace_member("soundtrack/PT82.xm", member("soundtrack/PT82.xm").substr(0, 2000));
        if (name == "missing member") {
            ASSERT_EQ(std::system(("cd '" + m_dir + "' && zip -q -d data.zip mesh/box.ms3d").c_str()), 0);
        }
        GameProcess game(m_dir, m_server->name());
        EXPECT_EQ(game.wait_exit(ExitTimeoutMs), 1);
        EXPECT_EQ(game.out(), c.out);
        EXPECT_EQ(game.err(), "\n");
    }
}

// The loader's rule: a mesh it cannot read is reported and left empty, and
// the game goes on without that model.
TEST_F(GameEndToEnd, ABrokenMeshIsReportedAndTheGamePlaysOn) {
    copy_archive();
    replace_member("mesh/ramps.ms3d", member("mesh/ramps.ms3d").substr(0, 400));
    GameProcess game(m_dir, m_server->name());
    Display* display = XOpenDisplay(m_server->name().c_str());
    ASSERT_NE(display, nullptr);
    Window w = wait_window(game, display);
    ASSERT_NE(w, 0u) << game.out() << game.err();
    XInput input(m_server->name());
    input.focus(w);
    tap(input, XK_space);
    tap(input, XK_space);
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    EXPECT_TRUE(game.running());
    tap(input, XK_q);
    EXPECT_EQ(game.wait_exit(ExitTimeoutMs), 0);
    EXPECT_EQ(game.out(), "Error: Unexpected end of data\n");
    XCloseDisplay(display);
}
