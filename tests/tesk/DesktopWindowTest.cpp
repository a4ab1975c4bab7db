// The window as today's desktops meet it, on an Xvfb of the test's own (no
// video-mode extension, no window manager): full screen at the desktop's size
// instead of a mode switch, its toggle and the way back, resizing with the
// viewport following, and the properties the desktop reads back.

#include <unistd.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "support/DeviceFixture.h"
#include "support/FakeInput.h"
#include "support/XServer.h"
#include "tesk/Device.h"
#include "tesk/gl/GLDevice.h"
#include "tesk/x11/GLXPlatform.h"

#include <GL/gl.h>
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#undef Status

namespace {

using tesk_test::until;
using tesk_test::XServer;

constexpr int ScreenWidth = 1024;
constexpr int ScreenHeight = 768;

struct Geometry {
    int x, y, width, height;
    bool operator==(const Geometry& o) const { return x == o.x && y == o.y && width == o.width && height == o.height; }
};

std::ostream& operator<<(std::ostream& out, const Geometry& g) {
    return out << g.width << "x" << g.height << "+" << g.x << "+" << g.y;
}

// A property as 32-bit items (longs in Xlib); empty when the window has none.
std::vector<long> property32(Display* display, Window window, const char* name) {
    Atom type = None;
    int format = 0;
    unsigned long items = 0, after = 0;
    unsigned char* data = nullptr;
    std::vector<long> values;
    if (XGetWindowProperty(display, window, XInternAtom(display, name, False), 0, 1 << 20, False, AnyPropertyType,
                           &type, &format, &items, &after, &data) != Success)
        return values;
    // Xlib widens each 32-bit item into a long, sign and all: keep the 32 bits.
    const long* items32 = reinterpret_cast<const long*>(data);
    for (unsigned long i = 0; data && format == 32 && i < items; i++) values.push_back(items32[i] & 0xffffffffL);
    if (data) XFree(data);
    return values;
}

std::string property8(Display* display, Window window, const char* name, Atom* type_out = nullptr) {
    Atom type = None;
    int format = 0;
    unsigned long items = 0, after = 0;
    unsigned char* data = nullptr;
    std::string text;
    if (XGetWindowProperty(display, window, XInternAtom(display, name, False), 0, 4096, False, AnyPropertyType, &type,
                           &format, &items, &after, &data) != Success)
        return text;
    if (data && format == 8) text.assign(reinterpret_cast<char*>(data), items);
    if (data) XFree(data);
    if (type_out) *type_out = type;
    return text;
}

class DesktopWindowTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string why;
        m_server = XServer::start_xvfb(std::to_string(ScreenWidth) + "x" + std::to_string(ScreenHeight) + "x24",
                                       nullptr, &why);
        ASSERT_NE(m_server, nullptr) << why;
        m_server->use();
        m_observer = XOpenDisplay(m_server->name().c_str());
        ASSERT_NE(m_observer, nullptr);
        m_device = std::make_unique<GLTesk::GLDevice>();
        m_device->set_title("desktop");
    }

    void TearDown() override {
        if (m_device) m_device->close();
        m_device.reset();
        if (m_observer) XCloseDisplay(m_observer);
        m_server.reset();
    }

    Window window() { return GLTesk::GLXPlatform::of(*m_device).window().window(); }

    Geometry geometry() {
        XSync(m_observer, False);
        XWindowAttributes attributes;
        if (!XGetWindowAttributes(m_observer, window(), &attributes)) return {-1, -1, -1, -1};
        int x = 0, y = 0;
        Window child = 0;
        XTranslateCoordinates(m_observer, window(), DefaultRootWindow(m_observer), 0, 0, &x, &y, &child);
        return {x, y, attributes.width, attributes.height};
    }

    // Frames until the window, as another client sees it, and the device's
    // view have both reached the geometry.
    bool settles_at(const Geometry& wanted) {
        return until([&] { m_device->update(); },
                     [&] {
                         return geometry() == wanted && m_device->view_width() == wanted.width &&
                                m_device->view_height() == wanted.height;
                     });
    }

    bool undecorated() {
        std::vector<long> hints = property32(m_observer, window(), "_MOTIF_WM_HINTS");
        return hints.size() == 4 && hints[0] == 2 && hints[2] == 0;
    }

    std::unique_ptr<XServer> m_server;
    Display* m_observer = nullptr;
    std::unique_ptr<GLTesk::GLDevice> m_device;
};

// Xvfb cannot change its video mode: mode() still says so, and the desktop's
// own size is there instead, at the screen's origin and undecorated; the
// window to come back to fits the screen.
TEST_F(DesktopWindowTest, FullScreenAtTheDesktopSizeWhereTheModeCannotChange) {
    ASSERT_EQ(m_device->mode(640, 480, true, 24), Tesk::VideoModeChangeFailed);
    ASSERT_EQ(m_device->desktop_fullscreen_mode(640, 480, 24), Tesk::Ok);
    EXPECT_FALSE(m_device->fullscreen()); // no video mode to restore on close
    m_device->set_stencil_bits(8);
    ASSERT_EQ(m_device->open(), Tesk::Ok);
    EXPECT_TRUE(m_device->fullscreen_now());
    ASSERT_TRUE(settles_at({0, 0, ScreenWidth, ScreenHeight})) << geometry();
    EXPECT_TRUE(undecorated());
    EXPECT_FALSE(GLTesk::GLXPlatform::of(*m_device).window().grabbed());
    GLint viewport[4] = {};
    glGetIntegerv(GL_VIEWPORT, viewport);
    EXPECT_EQ(viewport[2], ScreenWidth);
    EXPECT_EQ(viewport[3], ScreenHeight);

    // Leaving gives the window of the size asked for.
    ASSERT_EQ(m_device->toggle_fullscreen(), Tesk::Ok);
    EXPECT_FALSE(m_device->fullscreen_now());
    ASSERT_TRUE(settles_at({0, 0, 640, 480})) << geometry();
    EXPECT_FALSE(undecorated());
}

TEST_F(DesktopWindowTest, AWindowTooLargeToComeBackToIsCutToTheScreen) {
    ASSERT_EQ(m_device->desktop_fullscreen_mode(1600, 1200, 24), Tesk::Ok);
    EXPECT_LT(m_device->width(), ScreenWidth - 20);
    EXPECT_LT(m_device->height(), ScreenHeight - 20);
    EXPECT_GT(m_device->width(), ScreenWidth - 30);
}

// The toggle's round trip gives back the size and the place the window had,
// twice over, and the viewport follows each change.
TEST_F(DesktopWindowTest, ToggleRoundTripsSizeAndPlace) {
    ASSERT_EQ(m_device->mode(400, 300, false, 24), Tesk::Ok);
    ASSERT_EQ(m_device->open(), Tesk::Ok);
    EXPECT_FALSE(m_device->fullscreen_now());
    // Put where a player (or a window manager) would have it.
    XMoveWindow(m_observer, window(), 120, 70);
    const Geometry placed = {120, 70, 400, 300};
    ASSERT_TRUE(settles_at(placed)) << geometry();

    for (int round = 0; round < 2; round++) {
        SCOPED_TRACE(round);
        ASSERT_EQ(m_device->toggle_fullscreen(), Tesk::Ok);
        EXPECT_TRUE(m_device->fullscreen_now());
        ASSERT_TRUE(settles_at({0, 0, ScreenWidth, ScreenHeight})) << geometry();
        EXPECT_TRUE(undecorated());
        ASSERT_EQ(m_device->toggle_fullscreen(), Tesk::Ok);
        EXPECT_FALSE(m_device->fullscreen_now());
        ASSERT_TRUE(settles_at(placed)) << geometry();
        EXPECT_FALSE(undecorated());
    }
}

TEST_F(DesktopWindowTest, ToggleBeforeOpenIsRefused) {
    ASSERT_EQ(m_device->mode(400, 300, false, 24), Tesk::Ok);
    EXPECT_EQ(m_device->toggle_fullscreen(), Tesk::InvalidOperation);
    EXPECT_FALSE(m_device->fullscreen_now());
}

// With a window manager that offers the full-screen state, the device asks
// for it (the manager does the rest) instead of covering the screen itself.
// The observer plays the part of such a manager: it announces itself on the
// root window and listens there for the requests.
TEST_F(DesktopWindowTest, AWindowManagerIsAskedForItsFullScreenState) {
    Window root = DefaultRootWindow(m_observer);
    Window check = XCreateSimpleWindow(m_observer, root, 0, 0, 1, 1, 0, 0, 0);
    long check_id = static_cast<long>(check);
    XChangeProperty(m_observer, root, XInternAtom(m_observer, "_NET_SUPPORTING_WM_CHECK", False), XA_WINDOW, 32,
                    PropModeReplace, reinterpret_cast<unsigned char*>(&check_id), 1);
    Atom fullscreen = XInternAtom(m_observer, "_NET_WM_STATE_FULLSCREEN", False);
    long supported[2] = {static_cast<long>(XInternAtom(m_observer, "_NET_WM_STATE", False)),
                         static_cast<long>(fullscreen)};
    XChangeProperty(m_observer, root, XInternAtom(m_observer, "_NET_SUPPORTED", False), XA_ATOM, 32, PropModeReplace,
                    reinterpret_cast<unsigned char*>(supported), 2);
    XSelectInput(m_observer, root, SubstructureNotifyMask);
    XSync(m_observer, False);

    ASSERT_EQ(m_device->mode(400, 300, false, 24), Tesk::Ok);
    ASSERT_EQ(m_device->open(), Tesk::Ok);
    const Geometry before = geometry();

    // The next _NET_WM_STATE request on the root, or a zeroed one.
    auto next_request = [&]() {
        XClientMessageEvent found = {};
        until([&] { m_device->update(); },
              [&] {
                  while (XPending(m_observer) > 0) {
                      XEvent event;
                      XNextEvent(m_observer, &event);
                      if (event.type == ClientMessage &&
                          event.xclient.message_type == XInternAtom(m_observer, "_NET_WM_STATE", False)) {
                          found = event.xclient;
                          return true;
                      }
                  }
                  return false;
              });
        return found;
    };

    struct Step {
        long action; // 1 add, 0 remove
        bool fullscreen_now;
    };
    for (const Step& step : {Step{1, true}, Step{0, false}}) {
        ASSERT_EQ(m_device->toggle_fullscreen(), Tesk::Ok);
        XClientMessageEvent request = next_request();
        ASSERT_EQ(request.window, window()) << "no request for action " << step.action;
        EXPECT_EQ(request.format, 32);
        EXPECT_EQ(request.data.l[0], step.action);
        EXPECT_EQ(static_cast<Atom>(request.data.l[1]), fullscreen);
        EXPECT_EQ(request.data.l[3], 1); // from an application
        EXPECT_EQ(m_device->fullscreen_now(), step.fullscreen_now);
        // The manager decides size and place: the device leaves them alone.
        EXPECT_EQ(geometry(), before);
        EXPECT_FALSE(undecorated());
    }
}

// The player drags the window larger, then smaller: by the next frame the
// viewport covers all of it.
TEST_F(DesktopWindowTest, TheViewportFollowsAResize) {
    ASSERT_EQ(m_device->mode(320, 240, false, 24), Tesk::Ok);
    ASSERT_EQ(m_device->open(), Tesk::Ok);
    EXPECT_EQ(m_device->view_width(), 320);
    EXPECT_EQ(m_device->view_height(), 240);
    struct Size {
        int width, height;
    };
    for (const Size& size : {Size{700, 300}, Size{200, 500}, Size{320, 240}}) {
        SCOPED_TRACE(testing::Message() << size.width << "x" << size.height);
        XResizeWindow(m_observer, window(), static_cast<unsigned>(size.width), static_cast<unsigned>(size.height));
        XSync(m_observer, False);
        ASSERT_TRUE(until([&] { m_device->update(); }, [&] { return m_device->view_width() == size.width; }));
        EXPECT_EQ(m_device->view_height(), size.height);
        GLint viewport[4] = {};
        glGetIntegerv(GL_VIEWPORT, viewport);
        EXPECT_EQ(viewport[0], 0);
        EXPECT_EQ(viewport[1], 0);
        EXPECT_EQ(viewport[2], size.width);
        EXPECT_EQ(viewport[3], size.height);

        // A clear fills it; a triangle over the whole view reaches its far corner.
        m_device->clear_color(0, 0, 0, 1);
        m_device->clear(Tesk::ClearColor | Tesk::ClearDepth);
        tesk_test::draw_in_clip_space();
        glColor3f(1, 1, 1);
        glBegin(GL_QUADS);
        glVertex2f(-1, -1);
        glVertex2f(1, -1);
        glVertex2f(1, 1);
        glVertex2f(-1, 1);
        glEnd();
        unsigned char corner[4] = {};
        glReadPixels(size.width - 1, size.height - 1, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, corner);
        EXPECT_EQ(corner[0], 255) << "the far corner of the resized window is not drawn";
        glEnable(GL_DEPTH_TEST);
        glEnable(GL_TEXTURE_2D);
    }
}

// What the desktop reads to match the window with its entry and show its icon.
TEST_F(DesktopWindowTest, ClassNamePidAndIconReadBack) {
    ASSERT_EQ(m_device->mode(320, 240, false, 24), Tesk::Ok);
    m_device->set_window_class("frimble", "Frimble");
    m_device->set_title("frimble by brask");
    ASSERT_EQ(m_device->open(), Tesk::Ok);

    XClassHint hint = {};
    ASSERT_TRUE(XGetClassHint(m_observer, window(), &hint));
    EXPECT_STREQ(hint.res_name, "frimble");
    EXPECT_STREQ(hint.res_class, "Frimble");
    XFree(hint.res_name);
    XFree(hint.res_class);

    Atom type = None;
    EXPECT_EQ(property8(m_observer, window(), "_NET_WM_NAME", &type), "frimble by brask");
    EXPECT_EQ(type, XInternAtom(m_observer, "UTF8_STRING", False));
    EXPECT_EQ(property32(m_observer, window(), "_NET_WM_PID"), std::vector<long>{getpid()});
    char host[256] = {};
    ASSERT_EQ(gethostname(host, sizeof host - 1), 0);
    EXPECT_EQ(property8(m_observer, window(), "WM_CLIENT_MACHINE"), host);
    EXPECT_TRUE(property32(m_observer, window(), "_NET_WM_ICON").empty());

    // Two pictures: 2 x 1 and 1 x 1, bytes R, G, B, A.
    const unsigned char wide[8] = {0x10, 0x20, 0x30, 0xff, 0xa0, 0xb0, 0xc0, 0x40};
    const unsigned char dot[4] = {1, 2, 3, 0};
    const Tesk::IconImage icons[] = {{2, 1, wide}, {1, 1, dot}};
    m_device->set_icons(icons, 2);
    XSync(m_observer, False);
    const std::vector<long> expected = {2, 1, 0xff102030L, 0x40a0b0c0L, 1, 1, 0x00010203L};
    EXPECT_EQ(property32(m_observer, window(), "_NET_WM_ICON"), expected);

    // A broken picture is left out; none at all takes the property away.
    const Tesk::IconImage broken[] = {{0, 4, dot}, {1, 1, nullptr}, {1, 1, dot}};
    m_device->set_icons(broken, 3);
    XSync(m_observer, False);
    EXPECT_EQ(property32(m_observer, window(), "_NET_WM_ICON"), (std::vector<long>{1, 1, 0x00010203L}));
    m_device->set_icons(nullptr, 0);
    XSync(m_observer, False);
    EXPECT_TRUE(property32(m_observer, window(), "_NET_WM_ICON").empty());
}

} // namespace
