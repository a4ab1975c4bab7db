// The device tests' fixture: one device opened per suite on a shared display, and pixel read-back.

#include "DeviceFixture.h"

#include <GL/gl.h>

#include "tesk/Transform.h"
#include "tesk/gl/GLTransform.h"

namespace tesk_test {

// Failures are kept in s_failure rather than asserted here, so that SetUp can report the reason in
// each test of the suite.
void DeviceTest::open_device(const DeviceSettings& settings, std::unique_ptr<GLTesk::GLDevice> device) {
    s_settings = settings;
    s_failure.clear();
    s_display = new SharedDisplay;
    std::string why;
    if (!s_display->acquire(&why)) {
        s_failure = "no X display: " + why;
        return;
    }
    // The keeper connects to the default display, so it comes after the display has been acquired.
    s_keeper = new DisplayKeeper;
    // Ownership passes to the static pointer, which TearDownTestSuite deletes.
    s_device = device ? device.release() : new GLTesk::GLDevice;
    s_device->set_title(settings.title);
    Tesk::Status status = s_device->mode(settings.width, settings.height, false, 24);
    s_device->set_stencil_bits(settings.stencil_bits);
    if (status == Tesk::Ok) status = s_device->open();
    if (status != Tesk::Ok) {
        s_failure = std::string("device did not open: ") + Tesk::status_message(status);
        delete s_device;
        // Null is what makes SetUp fail and has_device() answer false.
        s_device = nullptr;
    }
}

void DeviceTest::TearDownTestSuite() {
    // Teardown runs in the reverse order of opening, so the device closes while its display is
    // still held.
    if (s_device) s_device->close();
    delete s_device;
    s_device = nullptr;
    delete s_keeper;
    s_keeper = nullptr;
    delete s_display;
    s_display = nullptr;
}

void DeviceTest::SetUp() {
    ASSERT_NE(s_device, nullptr) << s_failure;
    Tesk::Transform::reset_shared_state();
    GLTesk::GLTransform::reset_push_depth();
    // One call returns and clears a single error flag, and several may be set.
    while (glGetError() != GL_NO_ERROR) {}
}

std::vector<uint8_t> DeviceTest::read_pixels(int x, int y, int width, int height) {
    std::vector<uint8_t> rgba(static_cast<size_t>(width) * static_cast<size_t>(height) * 4);
    // Rows must be tightly packed to fit the vector: under an alignment of 8, a 3-pixel row of 12
    // bytes would take 16.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(x, y, width, height, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
    return rgba;
}

void draw_in_clip_space() {
    // With both matrices at identity, (-1, -1) is the viewport's bottom left corner and (0, 0) its
    // centre. Nothing is restored afterwards, and the model-view matrix stays the current one.
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_TEXTURE_2D);
}

} // namespace tesk_test
