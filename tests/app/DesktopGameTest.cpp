// frimble-x11 on a desktop of today, as a player meets it on an X server of
// the test's own (Xvfb: no video-mode switch, no window manager): -fullscreen
// at the desktop's size instead of a refusal, F11 and Alt+Enter there and
// back, a window resized larger and filled, and what the desktop reads from
// the window (its class, process and icon).

#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "support/ChildProcess.h"
#include "support/FakeInput.h"
#include "support/ScreenshotPicture.h"
#include "support/TitledWindow.h"
#include "support/XServer.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/keysym.h>

namespace {

using tesk_test::XInput;
using tesk_test::XServer;

constexpr int ScreenWidth = 1024;
constexpr int ScreenHeight = 768;
constexpr int WindowTimeoutMs = 20000;
constexpr int ExitTimeoutMs = 20000;
constexpr int SettleTimeoutMs = 5000;
constexpr int ToggleTimeoutMs = 10000;

class Game : public tesk_test::ChildProcess {
public:
    Game(const std::string& display, const std::vector<std::string>& args) {
        m_out = testing::TempDir() + "frimble-desktop-out-" + std::to_string(getpid());
        m_err = testing::TempDir() + "frimble-desktop-err-" + std::to_string(getpid());
        std::vector<std::string> argv = {std::string(FRIMBLE_BUILD_DIR) + "/frimble-x11", "-nosound"};
        argv.insert(argv.end(), args.begin(), args.end());
        start([&] {
            if (chdir(FRIMBLE_BUILD_DIR) != 0) _exit(126);
            if (!std::freopen(m_out.c_str(), "w", stdout) || !std::freopen(m_err.c_str(), "w", stderr)) _exit(125);
            setenv("DISPLAY", display.c_str(), 1);
            setenv("LP_NUM_THREADS", "2", 1);
            std::vector<char*> c;
            for (std::string& a : argv) c.push_back(&a[0]);
            c.push_back(nullptr);
            execv(c[0], c.data());
            _exit(127);
        });
    }
    ~Game() {
        std::remove(m_out.c_str());
        std::remove(m_err.c_str());
    }
    std::string out() const { return tesk_test::read_file(m_out); }
    std::string err() const { return tesk_test::read_file(m_err); }

private:
    std::string m_out, m_err;
};

struct Geometry {
    int x, y, width, height;
    bool operator==(const Geometry& o) const { return x == o.x && y == o.y && width == o.width && height == o.height; }
};

std::ostream& operator<<(std::ostream& out, const Geometry& g) {
    return out << g.width << "x" << g.height << "+" << g.x << "+" << g.y;
}

class DesktopGame : public ::testing::Test {
protected:
    void SetUp() override {
        std::string why;
        m_server = XServer::start_xvfb(std::to_string(ScreenWidth) + "x" + std::to_string(ScreenHeight) + "x24",
                                       nullptr, &why);
        if (!m_server) GTEST_SKIP() << why;
        m_display = XOpenDisplay(m_server->name().c_str());
        ASSERT_NE(m_display, nullptr);
        m_input = std::make_unique<XInput>(m_server->name());
        ASSERT_TRUE(m_input->ok());
    }
    void TearDown() override {
        m_input.reset();
        if (m_display) XCloseDisplay(m_display);
        m_server.reset();
    }

    // The game's window once its intro shows: keys count from then on.
    Window start(std::unique_ptr<Game>& game, const std::vector<std::string>& args) {
        game = std::make_unique<Game>(m_server->name(), args);
        Window w = tesk_test::wait_titled_window(m_display, "frimble by brask", *game, WindowTimeoutMs);
        if (!w) return 0;
        m_input->focus(w);
        auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(WindowTimeoutMs);
        while (std::chrono::steady_clock::now() < deadline && game->running()) {
            if (drawn_share(w) > 0.02) return w;
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        return 0;
    }

    // Share of the window's pixels that are not black.
    double drawn_share(Window w) {
        XWindowAttributes a;
        if (!XGetWindowAttributes(m_display, w, &a) || a.map_state != IsViewable) return 0;
        XImage* image = XGetImage(m_display, w, 0, 0, static_cast<unsigned>(a.width), static_cast<unsigned>(a.height),
                                  AllPlanes, ZPixmap);
        if (!image) return 0;
        long drawn = 0;
        for (int y = 0; y < a.height; y += 4)
            for (int x = 0; x < a.width; x += 4) drawn += (XGetPixel(image, x, y) & 0xffffff) != 0;
        XDestroyImage(image);
        return static_cast<double>(drawn) / (static_cast<double>(a.width / 4 + 1) * (a.height / 4 + 1));
    }

    Geometry geometry(Window w) {
        XSync(m_display, False);
        XWindowAttributes a;
        if (!XGetWindowAttributes(m_display, w, &a)) return {-1, -1, -1, -1};
        int x = 0, y = 0;
        Window child = 0;
        XTranslateCoordinates(m_display, w, DefaultRootWindow(m_display), 0, 0, &x, &y, &child);
        return {x, y, a.width, a.height};
    }

    bool settles_at(Window w, const Geometry& wanted, int timeout_ms = SettleTimeoutMs) {
        auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeout_ms);
        while (std::chrono::steady_clock::now() < deadline) {
            if (geometry(w) == wanted) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        return false;
    }

    // Keys held long enough for the game to see them on a few frames.
    void press(std::initializer_list<KeySym> keys) {
        for (KeySym k : keys) {
            m_input->key(k, true);
            std::this_thread::sleep_for(std::chrono::milliseconds(30));
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(150));
        for (KeySym k : keys) m_input->key(k, false);
        std::this_thread::sleep_for(std::chrono::milliseconds(150));
    }

    // Keys held until the window has the geometry (a slow frame would miss a
    // short tap), then let go; false when it never came.
    bool press_until(Window w, std::initializer_list<KeySym> keys, const Geometry& wanted) {
        for (KeySym k : keys) {
            m_input->key(k, true);
            std::this_thread::sleep_for(std::chrono::milliseconds(30));
        }
        bool came = settles_at(w, wanted, ToggleTimeoutMs);
        for (KeySym k : keys) m_input->key(k, false);
        std::this_thread::sleep_for(std::chrono::milliseconds(150));
        return came;
    }

    // The root window as a picture, in the build directory.
    bool shoot(const char* name, ScreenshotPicture& picture) {
        std::string path = std::string(FRIMBLE_BUILD_DIR) + "/shot-" + name + ".png";
        std::string command = "import -display " + m_server->name() + " -window root '" + path + "' 2>/dev/null";
        return std::system(command.c_str()) == 0 && read_screenshot(path, picture);
    }

    void quit(Game& game) {
        press({XK_q});
        EXPECT_EQ(game.wait_exit(ExitTimeoutMs), 0) << game.out() << game.err();
    }

    std::unique_ptr<XServer> m_server;
    Display* m_display = nullptr;
    std::unique_ptr<XInput> m_input;
};

// Share of the pixels in a box of the picture that are (almost) black.
double black_share(const ScreenshotPicture& p, int x0, int y0, int x1, int y1) {
    long black = 0, all = 0;
    for (int y = y0; y < y1; y++)
        for (int x = x0; x < x1; x++, all++) black += p.sum(x, y) < 12;
    return all ? static_cast<double>(black) / static_cast<double>(all) : 1.0;
}

int white_pixels(const ScreenshotPicture& p, int x0, int y0, int x1, int y1) {
    int n = 0;
    for (int y = y0; y < y1; y++)
        for (int x = x0; x < x1; x++) n += p.sum(x, y) > 3 * 235;
    return n;
}

} // namespace

// -fullscreen where the video mode cannot change: one line says so and the
// game plays at the desktop's size; F11 leaves for the window of the size
// asked for, Alt+Enter goes back.
TEST_F(DesktopGame, FullScreenAtTheDesktopSizeThenF11AndAltEnter) {
    std::unique_ptr<Game> game;
    Window w = start(game, {"-fullscreen", "-x", "800", "-y", "600"});
    ASSERT_NE(w, 0u) << game->out() << game->err();
    const Geometry screen = {0, 0, ScreenWidth, ScreenHeight};
    ASSERT_TRUE(settles_at(w, screen)) << geometry(w);
    press({XK_space}); // past the intro
    std::this_thread::sleep_for(std::chrono::milliseconds(1500));
    ScreenshotPicture full;
    ASSERT_TRUE(shoot("fullscreen-fallback", full));
    ASSERT_EQ(full.width, ScreenWidth);
    EXPECT_LT(black_share(full, 0, 0, ScreenWidth, ScreenHeight), 0.05) << "the scene does not fill the screen";
    // "F1 - Help" at (545, 445) of the 640 x 480 text space, stretched over the screen.
    EXPECT_GT(white_pixels(full, 545 * ScreenWidth / 640, 445 * ScreenHeight / 480, ScreenWidth, ScreenHeight), 40);

    EXPECT_TRUE(press_until(w, {XK_F11}, {0, 0, 800, 600})) << geometry(w);
    EXPECT_TRUE(press_until(w, {XK_Alt_L, XK_Return}, screen)) << geometry(w);
    EXPECT_TRUE(game->running());
    quit(*game);
    EXPECT_EQ(game->err(), "Couldn't change the video mode: playing full screen at the desktop's size instead\n");
    EXPECT_EQ(game->out(), "");
}

// A window the player placed comes back to its place and size after F11,
// twice over; Enter alone and Alt alone do nothing.
TEST_F(DesktopGame, F11RoundTripsTheWindowsSizeAndPlace) {
    std::unique_ptr<Game> game;
    Window w = start(game, {});
    ASSERT_NE(w, 0u) << game->out() << game->err();
    XMoveWindow(m_display, w, 150, 90);
    const Geometry placed = {150, 90, 640, 480};
    ASSERT_TRUE(settles_at(w, placed)) << geometry(w);
    for (int round = 0; round < 2; round++) {
        SCOPED_TRACE(round);
        EXPECT_TRUE(press_until(w, {XK_F11}, {0, 0, ScreenWidth, ScreenHeight})) << geometry(w);
        EXPECT_TRUE(press_until(w, {XK_F11}, placed)) << geometry(w);
    }
    press({XK_Return});
    press({XK_Alt_L});
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    EXPECT_EQ(geometry(w), placed);
    quit(*game);
    EXPECT_EQ(game->err(), "");
}

// Made larger than it opened, the window is filled: the scene to its edges,
// the HUD stretched with it.
TEST_F(DesktopGame, AResizedWindowIsFilled) {
    std::unique_ptr<Game> game;
    Window w = start(game, {});
    ASSERT_NE(w, 0u) << game->out() << game->err();
    press({XK_space});
    XMoveResizeWindow(m_display, w, 0, 0, 900, 700);
    ASSERT_TRUE(settles_at(w, {0, 0, 900, 700})) << geometry(w);
    std::this_thread::sleep_for(std::chrono::milliseconds(1500));
    ScreenshotPicture shot;
    ASSERT_TRUE(shoot("resized-window", shot));
    // Before, the frame took the lower left 640 x 480 and left the rest black.
    EXPECT_LT(black_share(shot, 640, 0, 900, 700), 0.05) << "right of the old width";
    EXPECT_LT(black_share(shot, 0, 0, 900, 220), 0.05) << "above the old height";
    EXPECT_GT(white_pixels(shot, 545 * 900 / 640, 445 * 700 / 480, 900, 700), 30) << "the HUD's hint, stretched";
    quit(*game);
}

// What the desktop reads: the class the desktop entry names, the process,
// and the package's icon at 16, 32 and 48 pixels.
TEST_F(DesktopGame, TheWindowsClassProcessAndIcon) {
    std::unique_ptr<Game> game;
    Window w = start(game, {});
    ASSERT_NE(w, 0u) << game->out() << game->err();
    XClassHint hint = {};
    ASSERT_TRUE(XGetClassHint(m_display, w, &hint));
    EXPECT_STREQ(hint.res_name, "frimble");
    EXPECT_STREQ(hint.res_class, "Frimble");
    XFree(hint.res_name);
    XFree(hint.res_class);

    auto cardinals = [&](const char* name) {
        std::vector<unsigned long> values;
        Atom type = None;
        int format = 0;
        unsigned long items = 0, after = 0;
        unsigned char* data = nullptr;
        if (XGetWindowProperty(m_display, w, XInternAtom(m_display, name, False), 0, 1 << 20, False, XA_CARDINAL, &type,
                               &format, &items, &after, &data) == Success &&
            data && format == 32)
            for (unsigned long i = 0; i < items; i++)
                values.push_back(static_cast<unsigned long>(reinterpret_cast<long*>(data)[i]) & 0xffffffffUL);
        if (data) XFree(data);
        return values;
    };
    EXPECT_EQ(cardinals("_NET_WM_PID"), std::vector<unsigned long>{static_cast<unsigned long>(game->pid())});
    // The icon arrives once the data is read, a moment after the window.
    std::vector<unsigned long> icon;
    for (int i = 0; i < 200 && icon.empty(); i++) {
        icon = cardinals("_NET_WM_ICON");
        if (icon.empty()) std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    std::vector<unsigned long> sizes;
    for (size_t at = 0; at + 2 <= icon.size();) {
        unsigned long width = icon[at], height = icon[at + 1];
        ASSERT_LE(at + 2 + width * height, icon.size());
        sizes.push_back(width);
        EXPECT_EQ(width, height);
        unsigned long opaque = 0, clear = 0;
        for (unsigned long i = 0; i < width * height; i++) {
            unsigned long alpha = icon[at + 2 + i] >> 24;
            opaque += alpha == 255;
            clear += alpha == 0;
        }
        // A present on a transparent ground.
        EXPECT_GT(opaque, width * height / 4) << width;
        EXPECT_GT(clear, width * height / 20) << width;
        at += 2 + width * height;
    }
    EXPECT_EQ(sizes, (std::vector<unsigned long>{16, 32, 48}));
    quit(*game);
}
