// frimble-x11 as a player starts it: on an X server of its own, the window
// appears with its title and size, frames come, and q, Escape or the close
// button end it with status 0. Set-up failures print their message and give 1.

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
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
#include <X11/keysym.h>
#undef Status

namespace {

using tesk_test::XInput;
using tesk_test::XServer;

constexpr const char* Title = "frimble by brask";
constexpr int DefaultWidth = 640;
constexpr int DefaultHeight = 480;
constexpr int WindowTimeoutMs = 30000;
constexpr int ExitTimeoutMs = 15000;

// Gives an empty string when the program is missing or not executable, which SetUp turns into a
// clear failure.
std::string program() {
    std::string path = std::string(FRIMBLE_BUILD_DIR) + "/frimble-x11";
    return access(path.c_str(), X_OK) == 0 ? path : std::string();
}

// One run of the program, its standard error kept in a file.
class Game : public tesk_test::ChildProcess {
public:
    // A null display starts the program with DISPLAY unset, whatever the test process has.
    Game(const std::vector<std::string>& args, const char* display) {
        char name[] = "/tmp/frimble-e2e-XXXXXX";
        // mkstemp replaces the six X characters in name itself, so the path is copied to m_stderr
        // only afterwards.
        int fd = mkstemp(name);
        m_stderr = name;
        start([&] {
            if (display)
                setenv("DISPLAY", display, 1);
            else
                unsetenv("DISPLAY");
            // _exit leaves without running the exit handlers and buffer flushes inherited from the
            // test process. Status 126 stands apart from the 0 and 1 that the tests expect.
            if (chdir(FRIMBLE_BUILD_DIR) != 0) _exit(126);
            // A data folder that does not exist: no records or ghost of the user's.
            setenv("XDG_DATA_HOME", (m_stderr + ".data").c_str(), 1);
            dup2(fd, 2);
            int null = open("/dev/null", O_RDWR);
            dup2(null, 0);
            dup2(null, 1);
            std::vector<char*> argv;
            // argv holds pointers into path and copy, so both must stay alive and unchanged until
            // execv.
            std::string path = program();
            argv.push_back(&path[0]);
            std::vector<std::string> copy = args;
            for (std::string& a : copy) argv.push_back(&a[0]);
            argv.push_back(nullptr);
            execv(argv[0], argv.data());
        });
        // Closes the test's own descriptor; the program writes through its duplicate on descriptor
        // 2.
        close(fd);
    }

    // The file stays until the object goes, because error_output() reads it by name.
    ~Game() { unlink(m_stderr.c_str()); }

    std::string error_output() const { return tesk_test::read_file(m_stderr); }

private:
    std::string m_stderr;
};

// Size of the part of a screenshot that is not the white root window.
struct Box {
    int width = 0, height = 0;
};

bool non_white_box(const std::string& png, Box* box, std::string* why) {
    std::string ppm = png + ".ppm";
    std::string command = "convert '" + png + "' -depth 8 '" + ppm + "'";
    if (std::system(command.c_str()) != 0) {
        *why = "convert failed";
        return false;
    }
    std::ifstream in(ppm, std::ios::binary);
    std::string magic;
    int width = 0, height = 0, max = 0;
    in >> magic >> width >> height >> max;
    // A single whitespace byte separates the PPM header from the pixels. Reading it with get()
    // keeps pixel bytes that look like spaces from being skipped.
    in.get();
    std::vector<unsigned char> pixels(static_cast<size_t>(width) * height * 3);
    in.read(reinterpret_cast<char*>(pixels.data()), static_cast<std::streamsize>(pixels.size()));
    unlink(ppm.c_str());
    // A file shorter than its header promises sets the fail state in the read above, so it is
    // refused too.
    if (magic != "P6" || max != 255 || !in) {
        *why = "unexpected screenshot format";
        return false;
    }
    // Starting at -1 makes an all-white picture give a box of 0 x 0.
    int right = -1, bottom = -1;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const unsigned char* p = &pixels[(static_cast<size_t>(y) * width + x) * 3];
            if (p[0] == 255 && p[1] == 255 && p[2] == 255) continue;
            if (x > right) right = x;
            if (y > bottom) bottom = y;
        }
    // The box is measured from the screen's top left corner: a last coloured column of 639 gives a
    // width of 640. It equals the window's size only while the window sits at that corner.
    box->width = right + 1;
    box->height = bottom + 1;
    return true;
}

class EndToEndTest : public ::testing::Test {
protected:
    // Each test gets its own server, so no window or input focus is carried over from an earlier
    // run.
    void SetUp() override {
        ASSERT_FALSE(program().empty()) << "frimble-x11 is not built in " << FRIMBLE_BUILD_DIR;
        std::string why;
        // A white root, so the window stands out in a screenshot.
        const char* extra[] = {"-wr", nullptr};
        m_server = XServer::start_xvfb("1280x1024x24", extra, &why);
        ASSERT_NE(m_server, nullptr) << why;
        m_observer = XOpenDisplay(m_server->name().c_str());
        ASSERT_NE(m_observer, nullptr);
    }

    void TearDown() override {
        // The connection is closed first, while the server it talks to is still running.
        if (m_observer) XCloseDisplay(m_observer);
        m_server.reset();
    }

    // Waits for the game's window to be on screen.
    Window wait_window(Game& game) { return tesk_test::wait_titled_window(m_observer, Title, game, WindowTimeoutMs); }

    std::unique_ptr<XServer> m_server;
    Display* m_observer = nullptr;
};

struct QuitCase {
    const char* name;
    std::function<void(XInput&, Window)> quit;
};

// GoogleTest finds this by argument type and prints the case's name, not the raw bytes of the
// struct.
void PrintTo(const QuitCase& c, std::ostream* os) { *os << c.name; }

class GameQuitTest : public EndToEndTest, public ::testing::WithParamInterface<QuitCase> {};

TEST_P(GameQuitTest, OpensTheWindowShowsFramesAndQuits) {
    // The test machines have no sound device, on which the game's set-up fails.
    Game game({"-nosound"}, m_server->name().c_str());
    Window w = wait_window(game);
    ASSERT_NE(w, 0u) << "no window titled \"" << Title << "\"; stderr:\n" << game.error_output();

    XWindowAttributes attributes;
    ASSERT_TRUE(XGetWindowAttributes(m_observer, w, &attributes));
    EXPECT_EQ(attributes.width, DefaultWidth);
    EXPECT_EQ(attributes.height, DefaultHeight);

    // Let a few frames go by, then look at the screen.
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    // The case name and process id keep test processes running side by side from overwriting each
    // other's picture.
    std::string shot = std::string("/tmp/frimble-e2e-") + GetParam().name + "-" + std::to_string(getpid()) + ".png";
    std::string command = "import -window root -display " + m_server->name() + " '" + shot + "'";
    ASSERT_EQ(std::system(command.c_str()), 0) << command;
    Box box;
    std::string why;
    bool read = non_white_box(shot, &box, &why);
    // Removed before the checks, since a failed ASSERT leaves the test at once.
    unlink(shot.c_str());
    ASSERT_TRUE(read) << why;
    EXPECT_EQ(box.width, DefaultWidth);
    EXPECT_EQ(box.height, DefaultHeight);
    // Proves that the program had not ended by itself before the quit action is sent.
    EXPECT_TRUE(game.running());

    XInput input(m_server->name());
    ASSERT_TRUE(input.ok());
    // Key events go to the focused window, and no window manager runs on this server to hand out
    // focus.
    input.focus(w);
    GetParam().quit(input, w);
    EXPECT_EQ(game.wait_exit(ExitTimeoutMs), 0) << game.error_output();
}

// The names become part of the test names, where GoogleTest accepts only letters, digits and
// underscores and needs each to be unique.
const QuitCase QuitCases[] = {
    {"q",
     [](XInput& in, Window) {
         in.key(XK_q, true);
         in.key(XK_q, false);
     }},
    {"Escape",
     [](XInput& in, Window) {
         in.key(XK_Escape, true);
         in.key(XK_Escape, false);
     }},
    {"CloseButton", [](XInput& in, Window w) { in.send_delete(w); }},
};

INSTANTIATE_TEST_SUITE_P(Ways, GameQuitTest, ::testing::ValuesIn(QuitCases),
                         [](const ::testing::TestParamInfo<QuitCase>& info) { return std::string(info.param.name); });

TEST_F(EndToEndTest, TooWideAWindowIsRefused) {
    Game game({"-width", "5000"}, m_server->name().c_str());
    EXPECT_EQ(game.wait_exit(ExitTimeoutMs), 1);
    // The whole of standard error is compared, so any extra line would fail the test as well.
    EXPECT_EQ(game.error_output(), "Couldn't set up rendering device: The display window will not fit on the screen\n");
    EXPECT_EQ(tesk_test::find_titled_window(m_observer, DefaultRootWindow(m_observer), Title), 0u);
}

TEST_F(EndToEndTest, NoDisplayIsReported) {
    // The fixture's server is running, but the program is not told of it.
    Game game({}, nullptr);
    EXPECT_EQ(game.wait_exit(ExitTimeoutMs), 1);
    EXPECT_EQ(game.error_output(), "Couldn't set up rendering device: Unable to access the display\n");
}

} // namespace
