// Full screen for real: Xorg with the dummy video driver offers the
// video-mode extension that Xvfb lacks. Needs root to start Xorg; skipped
// with the reason otherwise.

#include <algorithm>
#include <chrono>
#include <thread>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "support/XServer.h"
#include "tesk/gl/GLDevice.h"
#include "tesk/x11/GLXPlatform.h"

#include <GL/glx.h>
#include <GL/glxext.h>
#include <X11/Xlib.h>
#include <X11/extensions/Xfixes.h>
#include <X11/extensions/xf86vmode.h>
#undef Status

namespace {

using tesk_test::XServer;

using Size = std::pair<int, int>;

class FullscreenTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string why;
        m_server = XServer::start_xorg(TESK_TEST_DIR "/xorg-dummy.conf", &why);
        if (!m_server) GTEST_SKIP() << "no Xorg with the dummy driver: " << why;
        m_server->use();
        m_observer = XOpenDisplay(m_server->name().c_str());
        ASSERT_NE(m_observer, nullptr);
        int event_base = 0, error_base = 0;
        ASSERT_TRUE(XF86VidModeQueryExtension(m_observer, &event_base, &error_base));
        XF86VidModeModeInfo** modes = nullptr;
        int count = 0;
        ASSERT_TRUE(XF86VidModeGetAllModeLines(m_observer, DefaultScreen(m_observer), &count, &modes));
        for (int i = 0; i < count; ++i) {
            m_modes.emplace_back(modes[i]->hdisplay, modes[i]->vdisplay);
            m_clocks.push_back(static_cast<int>(modes[i]->dotclock));
        }
        XFree(modes);
        ASSERT_FALSE(m_modes.empty());
    }

    void TearDown() override {
        if (m_observer) XCloseDisplay(m_observer);
        m_server.reset();
    }

    Size current_mode(int* clock = nullptr) {
        int dotclock = 0;
        XF86VidModeModeLine line;
        XF86VidModeGetModeLine(m_observer, DefaultScreen(m_observer), &dotclock, &line);
        if (line.privsize > 0) XFree(line.c_private);
        if (clock) *clock = dotclock;
        return {line.hdisplay, line.vdisplay};
    }

    // Index of the closest mode at least as large, the first of equal ones.
    int best_index(int width, int height) {
        int best = -1;
        long long best_score = -1;
        for (size_t i = 0; i < m_modes.size(); ++i) {
            const Size& m = m_modes[i];
            if (m.first < width || m.second < height) continue;
            long long dx = m.first - width, dy = m.second - height;
            long long score = dx * dx + dy * dy;
            if (best_score < 0 || score < best_score) {
                best = static_cast<int>(i);
                best_score = score;
            }
        }
        return best;
    }
    Size best_mode(int width, int height) {
        int i = best_index(width, height);
        return i < 0 ? Size{0, 0} : m_modes[i];
    }

    bool has_mode(Size size) { return std::find(m_modes.begin(), m_modes.end(), size) != m_modes.end(); }

    std::unique_ptr<XServer> m_server;
    Display* m_observer = nullptr;
    std::vector<Size> m_modes;
    std::vector<int> m_clocks; // kHz, telling apart modes of one size
};

TEST_F(FullscreenTest, CheckFindsAModeLargeEnoughBothWays) {
    ASSERT_EQ(m_modes.front(), Size(1024, 768)); // the mode in use comes first
    Tesk::X11Window window;
    ASSERT_EQ(window.open_display(), Tesk::Ok);
    struct Case {
        int width, height;
        Tesk::Status status;
    };
    const Case cases[] = {
        {700, 500, Tesk::Ok},           {1024, 768, Tesk::Ok},
        {640, 480, Tesk::Ok},           {1, 1, Tesk::Ok},
        {1025, 768, Tesk::NoVideoMode}, {1024, 769, Tesk::NoVideoMode},
        {4000, 100, Tesk::NoVideoMode},
    };
    for (const Case& c : cases)
        EXPECT_EQ(window.check_display_mode(c.width, c.height, 32), c.status) << c.width << "x" << c.height;
    // Every mode line is found at its own size.
    for (const Size& m : m_modes) EXPECT_EQ(window.check_display_mode(m.first, m.second, 24), Tesk::Ok);
    window.close_display();
}

TEST_F(FullscreenTest, SwitchesToTheClosestModeAndBack) {
    ASSERT_TRUE(has_mode({800, 600}));
    ASSERT_TRUE(has_mode({640, 480}));
    Tesk::X11Window window;
    ASSERT_EQ(window.open_display(), Tesk::Ok);
    // 700 x 500: 800 x 600 scores 100^2 + 100^2, far below 1024 x 768.
    ASSERT_EQ(window.set_display_mode(700, 500, 16), Tesk::Ok);
    EXPECT_EQ(current_mode(), best_mode(700, 500));
    EXPECT_EQ(best_mode(700, 500), Size(800, 600));

    for (const Size& request : {Size{640, 480}, Size{641, 480}, Size{300, 200}, Size{1000, 700}}) {
        ASSERT_EQ(window.set_display_mode(request.first, request.second, 24), Tesk::Ok);
        EXPECT_EQ(current_mode(), best_mode(request.first, request.second))
            << "asked " << request.first << "x" << request.second;
    }
    EXPECT_EQ(window.set_display_mode(1100, 700, 24), Tesk::NoVideoMode);

    // Two mode lines of the same size score the same: the first listed wins.
    int first = -1, second = -1;
    for (size_t i = 0; i < m_modes.size() && second < 0; ++i)
        for (size_t j = i + 1; j < m_modes.size(); ++j)
            if (m_modes[i] == m_modes[j] && m_clocks[i] != m_clocks[j]) {
                first = static_cast<int>(i);
                second = static_cast<int>(j);
                break;
            }
    ASSERT_GE(first, 0) << "the server lists no two modes of one size";
    const Size twin = m_modes[first];
    ASSERT_EQ(window.set_display_mode(twin.first, twin.second, 24), Tesk::Ok);
    int clock = 0;
    EXPECT_EQ(current_mode(&clock), twin);
    EXPECT_EQ(clock, m_clocks[first]) << "the later " << twin.first << "x" << twin.second << " mode was chosen";

    ASSERT_EQ(window.set_default_display_mode(), Tesk::Ok);
    EXPECT_EQ(current_mode(), Size(1024, 768));
    window.close_display();
}

TEST_F(FullscreenTest, ModeChecksVideoModesInsteadOfTheMargin) {
    GLTesk::GLDevice device;
    EXPECT_EQ(device.mode(1024, 768, false, 24), Tesk::WindowTooLarge);
    EXPECT_EQ(device.mode(1024, 768, true, 24), Tesk::Ok);
    EXPECT_TRUE(device.fullscreen());
    EXPECT_EQ(device.mode(1025, 600, true, 24), Tesk::NoVideoMode);
    EXPECT_EQ(device.width(), 1024);
    // Every mode is at least a negative size wide, and the window would get
    // the size cut to 16 bits: "-x 4294967295" must fail here instead.
    EXPECT_EQ(device.mode(-1, 600, true, 24), Tesk::OutOfRange);
    EXPECT_EQ(device.mode(800, static_cast<int>(4000000000u), true, 24), Tesk::OutOfRange);
    EXPECT_EQ(device.width(), 1024);
}

TEST_F(FullscreenTest, OpenGrabsHidesTheCursorAndCloseRestores) {
    GLTesk::GLDevice device;
    device.set_title("full");
    ASSERT_EQ(device.mode(800, 600, true, 24), Tesk::Ok);
    ASSERT_EQ(device.open(), Tesk::Ok);
    Window w = GLTesk::GLXPlatform::of(device).window().window();
    EXPECT_EQ(current_mode(), Size(800, 600));
    EXPECT_TRUE(GLTesk::GLXPlatform::of(device).window().grabbed());

    XWindowAttributes attributes;
    ASSERT_TRUE(XGetWindowAttributes(m_observer, w, &attributes));
    EXPECT_EQ(attributes.x, 0);
    EXPECT_EQ(attributes.y, 0);
    EXPECT_EQ(attributes.width, 800);
    EXPECT_EQ(attributes.height, 600);

    // No decorations asked of the window manager.
    Atom motif = XInternAtom(m_observer, "_MOTIF_WM_HINTS", False);
    Atom type = None;
    int format = 0;
    unsigned long items = 0, after = 0;
    unsigned char* data = nullptr;
    ASSERT_EQ(
        XGetWindowProperty(m_observer, w, motif, 0, 4, False, AnyPropertyType, &type, &format, &items, &after, &data),
        Success);
    ASSERT_EQ(items, 4u);
    const long* hints = reinterpret_cast<const long*>(data);
    EXPECT_EQ(hints[0], 2);
    EXPECT_EQ(hints[2], 0);
    XFree(data);

    // Somebody else holds the pointer now.
    Window root = DefaultRootWindow(m_observer);
    EXPECT_EQ(XGrabPointer(m_observer, root, False, 0, GrabModeAsync, GrabModeAsync, None, None, CurrentTime),
              AlreadyGrabbed);

    // The pointer is in the window and its cursor shows nothing.
    Window child = 0, root_return = 0;
    int rx = 0, ry = 0, wx = 0, wy = 0;
    unsigned int mask = 0;
    XQueryPointer(m_observer, w, &root_return, &child, &rx, &ry, &wx, &wy, &mask);
    EXPECT_GE(wx, 0);
    EXPECT_LT(wx, 800);
    int xfixes_event = 0, xfixes_error = 0;
    ASSERT_TRUE(XFixesQueryExtension(m_observer, &xfixes_event, &xfixes_error));
    XFixesCursorImage* cursor = XFixesGetCursorImage(m_observer);
    ASSERT_NE(cursor, nullptr);
    unsigned long visible = 0;
    for (int i = 0; i < cursor->width * cursor->height; ++i)
        if (cursor->pixels[i] >> 24) ++visible;
    EXPECT_EQ(visible, 0u) << cursor->width << "x" << cursor->height << " cursor";
    XFree(cursor);

    device.close();
    XSync(m_observer, False);
    EXPECT_EQ(current_mode(), Size(1024, 768));
    EXPECT_EQ(XGrabPointer(m_observer, root, False, 0, GrabModeAsync, GrabModeAsync, None, None, CurrentTime),
              GrabSuccess);
    XUngrabPointer(m_observer, CurrentTime);
}

// A full-screen open that fails after the switch leaves the device to its
// owner, who only destroys it (as the run sequence does): the screen must not
// stay in the game's mode.
TEST_F(FullscreenTest, DestroyingADeviceWhoseOpenFailedRestoresTheMode) {
    {
        GLTesk::GLDevice device;
        ASSERT_EQ(device.mode(800, 600, true, 24), Tesk::Ok);
        device.set_stencil_bits(255); // no visual has that many: the open fails after the switch
        ASSERT_EQ(device.open(), Tesk::NoPixelFormat);
        XSync(m_observer, False);
        ASSERT_EQ(current_mode(), Size(800, 600));
    }
    XSync(m_observer, False);
    EXPECT_EQ(current_mode(), Size(1024, 768));
}

// Xvfb offers no swap control; this server may. Where it does, the frames
// are paced by the display's refresh.
TEST_F(FullscreenTest, SwapIntervalIsOneWhereTheServerOffersIt) {
    GLTesk::GLDevice device;
    ASSERT_EQ(device.mode(320, 240, false, 24), Tesk::Ok);
    ASSERT_EQ(device.open(), Tesk::Ok);
    Display* display = GLTesk::GLXPlatform::of(device).window().display();
    std::string extensions = glXQueryExtensionsString(display, DefaultScreen(display));
    bool ext = GLTesk::token_listed(extensions.c_str(), "GLX_EXT_swap_control");
    bool mesa = GLTesk::token_listed(extensions.c_str(), "GLX_MESA_swap_control");
    if (!ext && !mesa) {
        device.close();
        GTEST_SKIP() << "the server offers no swap control: " << extensions;
    }
    EXPECT_EQ(device.swap_interval(), 1);
    if (ext) {
        unsigned int interval = 0;
        glXQueryDrawable(display, GLTesk::GLXPlatform::of(device).window().window(), GLX_SWAP_INTERVAL_EXT, &interval);
        EXPECT_EQ(interval, 1u);
    } else {
        auto get = reinterpret_cast<int (*)()>(
            glXGetProcAddressARB(reinterpret_cast<const GLubyte*>("glXGetSwapIntervalMESA")));
        ASSERT_NE(get, nullptr);
        EXPECT_EQ(get(), 1);
    }
    device.close();
}

} // namespace

// F11 out of a switched video mode: the desktop's mode comes back, the
// pointer is let go and the cursor and decorations return; F11 again gives
// full screen at the desktop's own size, without a switch, and closing
// leaves the desktop's mode alone.
TEST_F(FullscreenTest, ToggleLeavesTheVideoModeThenGoesFullScreenAtTheDesktopSize) {
    GLTesk::GLDevice device;
    device.set_title("full");
    ASSERT_EQ(device.mode(800, 600, true, 24), Tesk::Ok);
    ASSERT_EQ(device.open(), Tesk::Ok);
    ASSERT_EQ(current_mode(), Size(800, 600));
    Tesk::X11Window& window = GLTesk::GLXPlatform::of(device).window();
    EXPECT_TRUE(device.fullscreen_now());

    ASSERT_EQ(device.toggle_fullscreen(), Tesk::Ok);
    XSync(m_observer, False);
    EXPECT_EQ(current_mode(), Size(1024, 768));
    EXPECT_FALSE(window.grabbed());
    EXPECT_FALSE(device.fullscreen_now());
    EXPECT_FALSE(device.fullscreen()) << "nothing left to restore on close";
    Window root = DefaultRootWindow(m_observer);
    EXPECT_EQ(XGrabPointer(m_observer, root, False, 0, GrabModeAsync, GrabModeAsync, None, None, CurrentTime),
              GrabSuccess);
    XUngrabPointer(m_observer, CurrentTime);
    Atom motif = XInternAtom(m_observer, "_MOTIF_WM_HINTS", False);
    Atom type = None;
    int format = 0;
    unsigned long items = 0, after = 0;
    unsigned char* data = nullptr;
    XGetWindowProperty(m_observer, window.window(), motif, 0, 4, False, AnyPropertyType, &type, &format, &items, &after,
                       &data);
    EXPECT_EQ(type, static_cast<Atom>(None)) << "the window stays undecorated";
    if (data) XFree(data);

    ASSERT_EQ(device.toggle_fullscreen(), Tesk::Ok);
    EXPECT_TRUE(device.fullscreen_now());
    for (int i = 0; i < 100 && device.view_width() != 1024; i++) {
        device.update();
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    EXPECT_EQ(device.view_width(), 1024);
    EXPECT_EQ(device.view_height(), 768);
    EXPECT_EQ(current_mode(), Size(1024, 768)) << "no switch for the desktop's own size";
    device.close();
    XSync(m_observer, False);
    EXPECT_EQ(current_mode(), Size(1024, 768));
}
