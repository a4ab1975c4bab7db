// The OpenGL device: display modes on a screen of known size, opening the
// window and context, clearing, extension lookup and the error table.

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "support/DeviceFixture.h"
#include "support/XServer.h"
#include "tesk/gl/GLDevice.h"
#include "tesk/x11/GLXPlatform.h"
#include "tesk/x11/X11Window.h"

// Xlib last: its macros (None, Status, Bool) clash with names in the headers above.
#define GL_GLEXT_PROTOTYPES 1
#include <GL/gl.h>
#include <GL/glext.h>
#include <GL/glx.h>
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#undef Status

namespace {

using tesk_test::XServer;

// A 1024 x 768 screen of the test's own.
class ScreenTest : public ::testing::Test {
protected:
    static constexpr int ScreenWidth = 1024;
    static constexpr int ScreenHeight = 768;

    // A failed start leaves s_server null and keeps the reason in s_failure. SetUp then fails each
    // test with that reason.
    static void SetUpTestSuite() {
        std::string why;
        // release() gives the raw pointer to the suite, which owns the server until
        // TearDownTestSuite deletes it.
        s_server = XServer::start_xvfb("1024x768x24", nullptr, &why).release();
        if (!s_server)
            s_failure = why;
        else
            s_server->use();
    }
    static void TearDownTestSuite() {
        delete s_server;
        s_server = nullptr;
    }
    // A fatal failure in SetUp makes GoogleTest skip the test body, so the tests can use s_server
    // without checking it.
    void SetUp() override { ASSERT_NE(s_server, nullptr) << s_failure; }

    // Our own connection, to look at the window from outside.
    Display* observer() {
        // Opened on the first call and kept for the rest of the test, so tests that never look
        // from outside make no second connection.
        if (!m_observer) m_observer = XOpenDisplay(s_server->name().c_str());
        return m_observer;
    }
    void TearDown() override {
        // Still null when the test never called observer(), and XCloseDisplay must not be given
        // null.
        if (m_observer) XCloseDisplay(m_observer);
    }

    // Static because the server belongs to the whole suite. m_observer is per test, since
    // GoogleTest builds a new fixture object for each one.
    inline static XServer* s_server = nullptr;
    inline static std::string s_failure;
    Display* m_observer = nullptr;
};

// The accessors can be called before mode() and open(): pointers read as null and the sizes as -1,
// so 0 is never the mark of a missing mode.
TEST(DeviceBeforeOpen, HasNoStatesAndNoMode) {
    GLTesk::GLDevice device;
    EXPECT_EQ(device.depth_test_state(), nullptr);
    EXPECT_EQ(device.alpha_test_state(), nullptr);
    EXPECT_EQ(device.stencil_state(), nullptr);
    EXPECT_EQ(device.blend_state(), nullptr);
    EXPECT_EQ(device.fog_state(), nullptr);
    EXPECT_EQ(device.material_state(), nullptr);
    EXPECT_EQ(device.cull_state(), nullptr);
    EXPECT_EQ(device.texture_state(), nullptr);
    EXPECT_EQ(device.reserved3(), nullptr);
    EXPECT_EQ(device.reserved4(), nullptr);
    EXPECT_EQ(GLTesk::GLXPlatform::of(device).context(), nullptr);
    EXPECT_EQ(device.width(), -1);
    EXPECT_EQ(device.height(), -1);
    EXPECT_FALSE(device.opened());
}

TEST(DeviceWithoutDisplay, ModeAndOpenReportNoDisplay) {
    // Xlib takes the display name from this variable when the caller gives none, so without it
    // there is nothing to connect to.
    unsetenv("DISPLAY");
    GLTesk::GLDevice device;
    EXPECT_EQ(device.mode(640, 480, false, 32), Tesk::NoDisplay);
    // No mode has succeeded at this point either; the missing display is the status that open()
    // reports.
    EXPECT_EQ(device.open(), Tesk::NoDisplay);
    EXPECT_EQ(device.width(), -1);
}

TEST(GLErrorStatus, EveryErrorHasItsStatus) {
    struct Case {
        unsigned int error;
        Tesk::Status status;
    };
    // The last two rows are codes with no status of their own: one that OpenGL defines and one far
    // outside its range. Both give Unspecified, so a caller gets an error status for them and not
    // Ok.
    const Case cases[] = {
        {GL_NO_ERROR, Tesk::Ok},
        {GL_OUT_OF_MEMORY, Tesk::OutOfMemory},
        {GL_INVALID_ENUM, Tesk::InvalidEnum},
        {GL_INVALID_VALUE, Tesk::OutOfRange},
        {GL_INVALID_OPERATION, Tesk::InvalidOperation},
        {GL_STACK_OVERFLOW, Tesk::StackOverflow},
        {GL_STACK_UNDERFLOW, Tesk::StackUnderflow},
        {0x0506 /* GL_INVALID_FRAMEBUFFER_OPERATION */, Tesk::Unspecified},
        {0xffffffffu, Tesk::Unspecified},
    };
    // std::hex makes a failing row show its code the way the OpenGL headers write it.
    for (const Case& c : cases) EXPECT_EQ(GLTesk::GLDevice::error_status(c.error), c.status) << std::hex << c.error;
}

TEST(TokenListed, MatchesWholeTokensOnly) {
    struct Case {
        const char* list;
        const char* name;
        bool found;
    };
    // A token ends at a space or at either end of the list. A bare strstr would wrongly accept
    // five of the false rows: the shortened name, the X in front, the _2 behind, the name with a
    // space inside, and the empty name. Repeated spaces do no harm, and null on either side means
    // not found.
    const Case cases[] = {
        {"GL_ARB_multitexture GL_EXT_fog", "GL_ARB_multitexture", true},
        {"GL_ARB_multitexture GL_EXT_fog", "GL_EXT_fog", true},
        {"GL_ARB_multitexture", "GL_ARB_multi", false},
        {"GL_ARB_multi_x GL_ARB_multitexture", "GL_ARB_multitexture", true},
        {"XGL_ARB_multitexture", "GL_ARB_multitexture", false},
        {"GL_ARB_multitexture_2", "GL_ARB_multitexture", false},
        {"   GL_A    GL_B   ", "GL_B", true},
        {"   GL_A    GL_B   ", "GL_A", true},
        {"GL_A GL_B", "GL_A GL_B", false},
        {"GL_A", "", false},
        {"", "GL_A", false},
        {nullptr, "GL_A", false},
        {"GL_A", nullptr, false},
    };
    // Streaming a null const char* is undefined, so the message prints the word null in its place.
    for (const Case& c : cases)
        EXPECT_EQ(GLTesk::token_listed(c.list, c.name), c.found)
            << "\"" << (c.list ? c.list : "null") << "\" / \"" << (c.name ? c.name : "null") << "\"";
}

// The window must fit inside the screen with 20 pixels to spare; full screen
// asks the video-mode extension instead, which Xvfb does not have.
TEST_F(ScreenTest, WindowedModeKeepsTheMargin) {
    struct Case {
        int width, height;
        Tesk::Status status;
    };
    // The limit itself is refused: 1024 - 20 = 1004 is too wide and 1003 fits, 768 - 20 = 748 is
    // too high and 747 fits. A negative size gets the same status as one too large, while zero in
    // either direction gives OutOfRange.
    const Case cases[] = {
        {1004, 600, Tesk::WindowTooLarge},
        {1003, 600, Tesk::Ok},
        {600, 748, Tesk::WindowTooLarge},
        {600, 747, Tesk::Ok},
        {1003, 747, Tesk::Ok},
        {5000, 480, Tesk::WindowTooLarge},
        {-1, 480, Tesk::WindowTooLarge},
        {640, -480, Tesk::WindowTooLarge},
        {0, 0, Tesk::OutOfRange},
        {0, 480, Tesk::OutOfRange},
        {640, 0, Tesk::OutOfRange},
    };
    for (const Case& c : cases) {
        // Each row needs a new device. After a success the size would stay stored, and the check
        // for -1 after a refusal would fail.
        GLTesk::GLDevice device;
        EXPECT_EQ(device.mode(c.width, c.height, false, 32), c.status) << c.width << "x" << c.height;
        if (c.status == Tesk::Ok) {
            EXPECT_EQ(device.width(), c.width);
            EXPECT_EQ(device.height(), c.height);
        } else {
            EXPECT_EQ(device.width(), -1);
        }
    }
}

TEST_F(ScreenTest, ModeStoresSettingsOnlyOnSuccessAndResetsTheStencilRequest) {
    GLTesk::GLDevice device;
    // This request comes too early: the successful mode() below sets it back to 0. Callers must
    // ask for stencil bits after mode() and before open(), as OpenMakesTheWindowAndContext does.
    device.set_stencil_bits(8);
    ASSERT_EQ(device.mode(320, 200, false, 16), Tesk::Ok);
    EXPECT_EQ(device.stencil_bits(), 0);
    EXPECT_EQ(device.depth(), 16);
    EXPECT_FALSE(device.fullscreen());
    device.set_stencil_bits(8);
    // Width 2000 is past the limit of 1003. Width and depth both differ from the stored 320 and
    // 16, so storing either before the check would show below.
    EXPECT_EQ(device.mode(2000, 200, false, 32), Tesk::WindowTooLarge);
    EXPECT_EQ(device.width(), 320);
    EXPECT_EQ(device.depth(), 16);
    EXPECT_EQ(device.stencil_bits(), 8); // a failed mode leaves the request alone
    // Full screen is checked against the video modes, not the margin, and
    // Xvfb has no video-mode extension.
    EXPECT_EQ(device.mode(640, 480, true, 32), Tesk::VideoModeChangeFailed);
    // The refused call asked for full screen, so a flag set before the video-mode check would show
    // here.
    EXPECT_FALSE(device.fullscreen());
    EXPECT_EQ(device.width(), 320);
}

TEST_F(ScreenTest, ModeTraceLineOnlyWithTheMask) {
    GLTesk::GLDevice device;
    ::testing::internal::CaptureStderr();
    // With the mask at 0 a mode() call must write nothing at all to standard error.
    device.mode(320, 200, false, 24);
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "");
    GLTesk::GLDevice::trace_mask = 1;
    ::testing::internal::CaptureStderr();
    // The line is written even though this server refuses full screen. The bool comes out as 1,
    // and the odd sizes tell this call from the one before.
    device.mode(321, 201, true, 16);
    std::string traced = ::testing::internal::GetCapturedStderr();
    // The mask is static and so shared by all devices. It goes back to 0 before the comparison, so
    // later tests start silent.
    GLTesk::GLDevice::trace_mask = 0;
    char expected[128];
    // %x takes an unsigned int, so on a 64-bit machine only the low 32 bits of the address are
    // printed. The expected text has to cut the address in the same way.
    std::snprintf(expected, sizeof expected, "Tesk::GLDevice(%x)::mode(321, 201, 1, 16)\n",
                  static_cast<unsigned int>(reinterpret_cast<uintptr_t>(&device)));
    EXPECT_EQ(traced, expected);
}

// Xvfb has no video-mode extension: each video-mode operation writes its own
// opening line and its own refusal, operation bit only.
TEST_F(ScreenTest, VideoModeRefusalsTraceTheirOwnLines) {
    // The window class is used on its own here, without a GLDevice. It needs only an open display
    // connection for these calls, not a created window.
    Tesk::X11Window window;
    ASSERT_EQ(window.open_display(), Tesk::Ok);
    struct Case {
        // The call is stored, not its result, because each row runs it twice, once for each mask.
        // The lambdas hold window by reference, so it must outlive the table.
        std::function<Tesk::Status()> call;
        const char* lines; // %x is the window
    };
    // The adjacent literals join into one string. The opening text has no newline, so the refusal
    // follows it on the same output line. The third row words its refusal differently, without
    // "exit" and with "xf86vm", and the comparison is exact.
    const Case cases[] = {
        {[&] { return window.check_display_mode(640, 480, 16); },
         "Tesk::X11Window(%x)::check_display_mode(640, 480, 16)"
         "Tesk::X11Window(%x)::check_display_mode() exit - no xf86vmode extension\n"},
        {[&] { return window.set_display_mode(800, 600, 32); },
         "Tesk::X11Window(%x)::set_display_mode(800, 600, 32)"
         "Tesk::X11Window(%x)::set_display_mode() exit - no xf86vmode extension\n"},
        {[&] { return window.set_default_display_mode(); },
         "Tesk::X11Window(%x)::set_default_display_mode()"
         "Tesk::X11Window(%x)::set_default_display_mode() - no xf86vm extension\n"},
    };
    unsigned int id = static_cast<unsigned int>(reinterpret_cast<uintptr_t>(&window));
    for (const Case& c : cases) {
        char expected[256];
        // The row's text is used as the format, so each one must hold exactly two %x, both filled
        // with the window's address.
        std::snprintf(expected, sizeof expected, c.lines, id, id);
        // The second pass sets only the call bit and expects silence, which shows that these lines
        // do not depend on it.
        for (int mask : {Tesk::X11Window::TraceOperations, Tesk::X11Window::TraceCalls}) {
            Tesk::X11Window::trace_mask = mask;
            ::testing::internal::CaptureStderr();
            EXPECT_EQ(c.call(), Tesk::VideoModeChangeFailed);
            std::string traced = ::testing::internal::GetCapturedStderr();
            // Reset before the check, because the static mask would otherwise add trace lines to
            // later tests.
            Tesk::X11Window::trace_mask = 0;
            // Both arms of the conditional become const char*, and comparing that with a
            // std::string compares the text, not the addresses.
            EXPECT_EQ(traced, mask == Tesk::X11Window::TraceOperations ? expected : "");
        }
    }
    window.close_display();
}

TEST_F(ScreenTest, OpenMakesTheWindowAndContext) {
    GLTesk::GLDevice device;
    device.set_title("frimble by brask");
    ASSERT_EQ(device.mode(320, 200, false, 24), Tesk::Ok);
    // Asked for after mode(), because a successful mode() clears the request.
    device.set_stencil_bits(8);
    ASSERT_EQ(device.open(), Tesk::Ok);
    EXPECT_TRUE(device.opened());
    EXPECT_TRUE(device.running());
    ASSERT_NE(GLTesk::GLXPlatform::of(device).context(), nullptr);
    // open() leaves its context current on this thread, so the plain OpenGL calls below reach it.
    EXPECT_EQ(glXGetCurrentContext(), GLTesk::GLXPlatform::of(device).context());

    GLint stencil = 0;
    glGetIntegerv(GL_STENCIL_BITS, &stencil);
    EXPECT_EQ(stencil, 8);
    GLint max_size = 0;
    glGetIntegerv(GL_MAX_TEXTURE_SIZE, &max_size);
    // The device's stored limit must be the value this context reports.
    EXPECT_EQ(device.max_texture_size(), max_size);
    EXPECT_GT(max_size, 0);
    EXPECT_TRUE(device.pow2_textures());
    EXPECT_FALSE(device.square_textures());
    EXPECT_TRUE(glIsEnabled(GL_TEXTURE_2D));
    EXPECT_TRUE(glIsEnabled(GL_DEPTH_TEST));

    // The window as another client sees it.
    Display* x = observer();
    // Window ids belong to the server and not to one connection, so the device's id also works on
    // the observer's connection.
    Window w = GLTesk::GLXPlatform::of(device).window().window();
    XWindowAttributes attributes;
    ASSERT_TRUE(XGetWindowAttributes(x, w, &attributes));
    EXPECT_EQ(attributes.width, 320);
    EXPECT_EQ(attributes.height, 200);
    // Nothing waits between open() and this look, so the mapping must have reached the server by
    // the time open() returns.
    EXPECT_EQ(attributes.map_state, IsViewable);
    char* name = nullptr;
    ASSERT_TRUE(XFetchName(x, w, &name));
    EXPECT_STREQ(name, "frimble by brask");
    // XFetchName allocates the string, and the caller frees it with XFree. The protocol list below
    // follows the same rule.
    XFree(name);

    // The player may resize the window, down to a small minimum.
    XSizeHints hints;
    long supplied = 0;
    ASSERT_TRUE(XGetWMNormalHints(x, w, &hints, &supplied));
    // Masking with both flags and expecting only one proves two things: a minimum size is set and
    // a maximum is not.
    EXPECT_EQ(hints.flags & (PMinSize | PMaxSize), PMinSize);
    EXPECT_EQ(hints.min_width, Tesk::X11Window::MinimumWidth);
    EXPECT_EQ(hints.min_height, Tesk::X11Window::MinimumHeight);

    Atom* protocols = nullptr;
    int count = 0;
    ASSERT_TRUE(XGetWMProtocols(x, w, &protocols, &count));
    ASSERT_EQ(count, 1);
    // Atoms are shared by all clients of a server, so the number the observer gets can be compared
    // with the one the device stored.
    EXPECT_EQ(protocols[0], XInternAtom(x, "WM_DELETE_WINDOW", False));
    XFree(protocols);

    // A normal window without border leaves decorations to the window manager.
    Atom motif = XInternAtom(x, "_MOTIF_WM_HINTS", False);
    Atom type = None;
    int format = 0;
    unsigned long items = 0, after = 0;
    unsigned char* data = nullptr;
    // For a property that does not exist the call still succeeds and sets the type to None. That
    // is how absence is seen here.
    XGetWindowProperty(x, w, motif, 0, 4, False, AnyPropertyType, &type, &format, &items, &after, &data);
    EXPECT_EQ(type, static_cast<Atom>(None));
    if (data) XFree(data);

    device.close();
    EXPECT_EQ(GLTesk::GLXPlatform::of(device).window().display(), nullptr);
    EXPECT_EQ(GLTesk::GLXPlatform::of(device).context(), nullptr);
    EXPECT_EQ(glXGetCurrentContext(), nullptr);
    XSync(x, False);
    // Asking about a destroyed window raises BadWindow, and Xlib's default handler would end the
    // test process. This one ignores the error, so the call just returns 0.
    XErrorHandler previous = XSetErrorHandler([](Display*, XErrorEvent*) { return 0; });
    EXPECT_FALSE(XGetWindowAttributes(x, w, &attributes)); // the window is gone
    // The handler holds for the whole process, so the earlier one goes back for later tests.
    XSetErrorHandler(previous);
}

TEST_F(ScreenTest, SwapIntervalFollowsTheOfferedExtension) {
    GLTesk::GLDevice device;
    ASSERT_EQ(device.mode(64, 64, false, 24), Tesk::Ok);
    ASSERT_EQ(device.open(), Tesk::Ok);
    Display* display = GLTesk::GLXPlatform::of(device).window().display();
    std::string extensions = glXQueryExtensionsString(display, DefaultScreen(display));
    // Either extension is enough. The expected interval is worked out from what this display
    // offers, so the test holds on servers with and without swap control.
    bool offered = GLTesk::token_listed(extensions.c_str(), "GLX_EXT_swap_control") ||
                   GLTesk::token_listed(extensions.c_str(), "GLX_MESA_swap_control");
    EXPECT_EQ(device.swap_interval(), offered ? 1 : 0) << extensions;
    // The frames keep coming either way.
    for (int i = 0; i < 3; ++i) EXPECT_EQ(device.update(), Tesk::Ok);
    device.close();
}

TEST_F(ScreenTest, DestroyingAnOpenDeviceReleasesIt) {
    // Held by pointer so that the test can choose the moment of destruction while the window and
    // context are still open.
    auto device = std::make_unique<GLTesk::GLDevice>();
    ASSERT_EQ(device->mode(64, 64, false, 24), Tesk::Ok);
    ASSERT_EQ(device->open(), Tesk::Ok);
    // Taken before the reset, since the device cannot be asked afterwards.
    Window w = GLTesk::GLXPlatform::of(*device).window().window();
    // close() is left out on purpose: the destructor alone has to destroy the window.
    device.reset();
    Display* x = observer();
    XSync(x, False);
    XErrorHandler previous = XSetErrorHandler([](Display*, XErrorEvent*) { return 0; });
    XWindowAttributes attributes;
    EXPECT_FALSE(XGetWindowAttributes(x, w, &attributes));
    XSetErrorHandler(previous);
}

// With a GL context on the shared display.

class OpenDeviceTest : public tesk_test::DeviceTest {
protected:
    // An OpenGL error left by the test body fails the test here. Reading the flag also clears it,
    // which keeps it from being blamed on the next test on the shared context.
    void TearDown() override { EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR)); }

    // Reads the middle pixel of the back buffer, which is where drawing lands before a swap. rgba
    // must have room for four bytes.
    static void read_pixel(GLubyte* rgba) {
        glReadBuffer(GL_BACK);
        glReadPixels(WindowWidth / 2, WindowHeight / 2, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
    }
};

TEST_F(OpenDeviceTest, ClearTouchesOnlyTheNamedBuffers) {
    GLTesk::GLDevice& d = device();
    d.clear_color(1, 0, 0, 1);
    d.clear_depth(0.25f);
    d.clear_stencil(5);
    d.clear(Tesk::ClearColor | Tesk::ClearDepth | Tesk::ClearStencil);

    // New clear values write nothing by themselves. The buffers still hold red, 0.25 and 5 until a
    // clear names them, so each later step shows which buffer it touched.
    d.clear_color(0, 0, 1, 1);
    d.clear_depth(0.75f);
    d.clear_stencil(9);
    d.clear(0); // nothing at all
    GLubyte rgba[4];
    read_pixel(rgba);
    EXPECT_EQ(rgba[0], 255);
    EXPECT_EQ(rgba[2], 0);

    d.clear(Tesk::ClearStencil);
    read_pixel(rgba);
    EXPECT_EQ(rgba[0], 255);
    GLubyte stencil = 0;
    // One byte is enough for the result: the pack alignment only moves the start of later rows,
    // and this read has a single row.
    glReadPixels(WindowWidth / 2, WindowHeight / 2, 1, 1, GL_STENCIL_INDEX, GL_UNSIGNED_BYTE, &stencil);
    EXPECT_EQ(stencil, 9);
    GLfloat depth = 0;
    glReadPixels(WindowWidth / 2, WindowHeight / 2, 1, 1, GL_DEPTH_COMPONENT, GL_FLOAT, &depth);
    // The tolerance suits a 24-bit depth buffer, with steps of about 6e-8. A 16-bit one would
    // store 0.25 as 16384/65535, off by about 4e-6, and fail.
    EXPECT_NEAR(depth, 0.25f, 1e-6f);

    d.clear(Tesk::ClearDepth);
    glReadPixels(WindowWidth / 2, WindowHeight / 2, 1, 1, GL_DEPTH_COMPONENT, GL_FLOAT, &depth);
    EXPECT_NEAR(depth, 0.75f, 1e-6f);
    d.clear(Tesk::ClearColor);
    read_pixel(rgba);
    EXPECT_EQ(rgba[0], 0);
    EXPECT_EQ(rgba[2], 255);
}

TEST_F(OpenDeviceTest, ExtensionPresentMatchesWholeNames) {
    GLTesk::GLDevice& d = device();
    // The driver must offer GL_ARB_multitexture. The refusals below vary that name, so a partial
    // match would show.
    EXPECT_TRUE(d.extension_present("GL_ARB_multitexture"));
    EXPECT_FALSE(d.extension_present("GL_ARB_multi"));
    EXPECT_FALSE(d.extension_present("ARB_multitexture"));
    // Spaces separate names in the list, so a name containing one can never match, even at its
    // end.
    EXPECT_FALSE(d.extension_present("GL_ARB_multitexture "));
    EXPECT_FALSE(d.extension_present("GL_ARB_multitexture GL_ARB_multitexture"));
    EXPECT_FALSE(d.extension_present(""));
    EXPECT_FALSE(d.extension_present(nullptr));
    EXPECT_FALSE(d.extension_present("GL_no_such_extension"));
}

TEST_F(OpenDeviceTest, EntryPointsByName) {
    GLTesk::GLDevice& d = device();
    EXPECT_EQ(d.get_proc_address(nullptr), nullptr);
    void* active = d.get_proc_address("glActiveTextureARB");
    ASSERT_NE(active, nullptr);
    // It really is the entry point: it switches the active unit.
    reinterpret_cast<void (*)(GLenum)>(active)(GL_TEXTURE1);
    GLint unit = 0;
    glGetIntegerv(GL_ACTIVE_TEXTURE, &unit);
    // OpenGL reports the active unit as the enum GL_TEXTURE1, not as the number 1.
    EXPECT_EQ(unit, GL_TEXTURE1);
    // The context is shared, so unit 0 is made active again for the tests that follow.
    glActiveTexture(GL_TEXTURE0);
}

// Attributes no array supplies get constants before a draw.
TEST_F(OpenDeviceTest, DrawGivesMissingAttributesTheirDefaults) {
    GLTesk::GLDevice& d = device();
    d.reset_vertex_buffer();
    EXPECT_EQ(d.array_mask(), 0);
    EXPECT_FALSE(glIsEnabled(GL_VERTEX_ARRAY));
    // None of these values is 0 or 1, so a draw that left any of them alone would be caught below.
    glColor4f(0.2f, 0.3f, 0.4f, 0.5f);
    glTexCoord4f(0.5f, 0.5f, 0.5f, 0.5f);
    // With a count of 0 no vertex is drawn, yet the constants must still be set.
    d.draw(Tesk::Triangles, 0, 0);
    GLfloat color[4], coord[4];
    glGetFloatv(GL_CURRENT_COLOR, color);
    glGetFloatv(GL_CURRENT_TEXTURE_COORDS, coord);
    // Colour becomes opaque white, and the texture coordinate becomes 0, 0, 0 with a fourth
    // component of 1.
    for (int i = 0; i < 4; ++i) EXPECT_FLOAT_EQ(color[i], 1);
    EXPECT_FLOAT_EQ(coord[0], 0);
    EXPECT_FLOAT_EQ(coord[1], 0);
    EXPECT_FLOAT_EQ(coord[2], 0);
    EXPECT_FLOAT_EQ(coord[3], 1);
}

// Each primitive count becomes the right number of vertices, seen in the
// number of primitives OpenGL reports it assembled.
TEST_F(OpenDeviceTest, DrawTurnsPrimitiveCountsIntoVertexCounts) {
    GLTesk::GLDevice& d = device();
    // Enough vertices for any case below, spread so that nothing degenerates.
    static float vertices[64 * 3];
    // x runs from -0.9 to -0.9 + 0.028 * 63 = 0.864, inside the clip range once the matrices are
    // identity. The largest draw, five lines, takes 10 of the 64 vertices.
    for (int i = 0; i < 64; ++i) {
        vertices[3 * i] = -0.9f + 0.028f * i;
        vertices[3 * i + 1] = (i % 2) ? 0.5f : -0.5f;
        vertices[3 * i + 2] = (i % 3) * 0.1f;
    }
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    // OpenGL keeps only the address and reads the vertices at each draw, so the array must stay
    // alive through the loop.
    glVertexPointer(3, GL_FLOAT, 0, vertices);
    glEnableClientState(GL_VERTEX_ARRAY);
    GLuint query = 0;
    glGenQueries(1, &query);
    struct Case {
        int type, count;
        GLuint primitives; // as OpenGL counts them after assembly
    };
    // Points n, lines 2n, strip n+1, triangles 3n, strips and fans n+2,
    // loop n, quads 4n, quad strip 2n+2, polygon n. Mesa counts a quad as one
    // primitive and a polygon of three or more vertices as one.
    const Case cases[] = {
        {Tesk::Points, 7, 7},
        {Tesk::Lines, 5, 5},
        {Tesk::LineStrip, 4, 4},
        {Tesk::Triangles, 3, 3},
        {Tesk::TriangleStrip, 6, 6},
        {Tesk::TriangleFan, 6, 6},
        {Tesk::LineLoop, 5, 5},
        {Tesk::Quads, 2, 2},
        {Tesk::QuadStrip, 1, 1},
        {Tesk::QuadStrip, 3, 3},
        {Tesk::Polygon, 3, 1},
        {Tesk::Polygon, 2, 0},
        {0, 5, 0},
        {11, 5, 0},
        {-3, 5, 0},
    };
    for (const Case& c : cases) {
        glBeginQuery(GL_PRIMITIVES_GENERATED, query);
        // Three triangles need 9 vertices; passing the count 3 straight through would assemble
        // only one. A quad strip of 3 needs 3 * 2 + 2 = 8. Types 0, 11 and -3 must draw nothing
        // and raise no OpenGL error, which TearDown would report.
        d.draw(c.type, 0, c.count);
        glEndQuery(GL_PRIMITIVES_GENERATED);
        // No row expects 12345, so a query that writes no result fails the check.
        GLuint generated = 12345;
        // Asking for GL_QUERY_RESULT waits until the count is ready, so no polling is needed.
        glGetQueryObjectuiv(query, GL_QUERY_RESULT, &generated);
        EXPECT_EQ(generated, c.primitives) << "type " << c.type << " count " << c.count;
    }
    glDeleteQueries(1, &query);
    // Client state stays with the shared context, so the array is switched off again for later
    // tests.
    glDisableClientState(GL_VERTEX_ARRAY);
}

} // namespace
