// The device interface's own behaviour, with no display behind it.

#include <string>

#include <gtest/gtest.h>

#include "tesk/Device.h"

namespace {

// Counts which pointer queries the base class makes.
class PointerDevice : public Tesk::Device {
public:
    // These are public so that a test can read them after get_mouse, which makes the calls itself.
    // Each override below adds one to its own counter, so a query the base class should have
    // skipped shows up as a count that is too high.
    int xCalls = 0, yCalls = 0, buttonCalls = 0;

    Tesk::Status mode(int, int, bool, int) override { return Tesk::Ok; }
    Tesk::Status open() override { return Tesk::Ok; }
    Tesk::Status update() override { return Tesk::Ok; }
    bool key_down(int) override { return false; }
    // The comma operator bumps the counter first and then yields 11. The three getters return
    // different values, so a result written through the wrong pointer would not match.
    int mouse_x() override { return ++xCalls, 11; }
    int mouse_y() override { return ++yCalls, 22; }
    // The get_mouse test expects this union to be exactly 5, which also pins the numeric values of
    // the two flags.
    int mouse_buttons() override { return ++buttonCalls, Tesk::MouseLeft | Tesk::MouseRight; }
};

} // namespace

TEST(StatusMessage, EveryCodeAndTheRest) {
    struct Case {
        Tesk::Status status;
        const char* message;
    };
    // Eighteen named codes come first, then three values that have no name here: 18, a negative
    // number and the largest int. Those three must share the fallback text, so the lookup has to
    // cope with numbers on both sides of the known range.
    const Case cases[] = {
        {Tesk::Ok, "OK"},
        {Tesk::Unspecified, "An unspecified error occurred"},
        {Tesk::Unimplemented, "An unimplemented function was called"},
        {Tesk::WindowFailed, "Unable to create a display window"},
        {Tesk::RendererUnavailable, "Unable to access the rendering interface (OpenGL or Direct3D)"},
        {Tesk::NoVideoMode, "Couldn't find a suitable video mode"},
        {Tesk::VideoModeChangeFailed, "Couldn't change the video mode"},
        {Tesk::WindowTooLarge, "The display window will not fit on the screen"},
        {Tesk::NoPixelFormat, "Couldn't find a suitable output pixel format"},
        {Tesk::NoContext, "Couldn't create a rendering context"},
        {Tesk::NoDisplay, "Unable to access the display"},
        {Tesk::NoImageUpdate, "Unable to find a working X11 image update method"},
        {Tesk::OutOfMemory, "Out of memory"},
        {Tesk::InvalidEnum, "An invalid enum value was used"},
        {Tesk::OutOfRange, "A numeric argument was out of range"},
        {Tesk::InvalidOperation, "A requested operation is not allowed in the current state"},
        {Tesk::StackOverflow, "A requested operation would have caused a stack overflow"},
        {Tesk::StackUnderflow, "A requested operation would have caused a stack underflow"},
        {18, "A mysterious error occurred"},
        {-1, "A mysterious error occurred"},
        {0x7fffffff, "A mysterious error occurred"},
    };
    for (const Case& c : cases) EXPECT_STREQ(Tesk::status_message(c.status), c.message) << c.status;
}

TEST(DeviceBase, GetMouseAsksOnlyForWhatIsWanted) {
    PointerDevice device;
    int y = 0;
    device.get_mouse(nullptr, &y, nullptr);
    EXPECT_EQ(y, 22);
    // A sum of 1, together with y being 22, proves that mouse_y ran once and that the null
    // pointers caused no query at all.
    EXPECT_EQ(device.xCalls + device.yCalls + device.buttonCalls, 1);

    int x = 0, buttons = 0;
    device.get_mouse(&x, nullptr, &buttons);
    EXPECT_EQ(x, 11);
    EXPECT_EQ(buttons, 5);
    // The count is still 1 from the first call, because this time y was the null argument.
    EXPECT_EQ(device.yCalls, 1);
}

TEST(DeviceBase, TitleIsAPrivateCopyAndSizesStartUnset) {
    PointerDevice device;
    // Before mode is called both sizes are -1, so an unset size cannot be mistaken for a real one.
    EXPECT_EQ(device.width(), -1);
    EXPECT_EQ(device.height(), -1);
    EXPECT_FALSE(device.fullscreen());
    EXPECT_FALSE(device.opened());
    EXPECT_FALSE(device.running());
    EXPECT_EQ(device.title(), nullptr);

    std::string first = "first";
    const char* stored = device.set_title(first.c_str());
    EXPECT_NE(stored, first.c_str());
    // Changing the caller's buffer after the call proves the text itself was copied. The pointer
    // comparison above could not show that the copy stays independent.
    first[0] = 'X';
    EXPECT_STREQ(device.title(), "first");
    EXPECT_STREQ(device.set_title("second"), "second");
    EXPECT_STREQ(device.title(), "second");
}
