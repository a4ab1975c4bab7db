/*
 * Opens one display and one GL device per suite for its tests to share. Suite setup does not fail
 * by itself: it leaves s_device null and the reason in s_failure, and SetUp then fails each test
 * with that text.
 */
#include "DeviceFixture.h"

#include "tesk/Transform.h"
#include "tesk/gl/GLTransform.h"

namespace tesk_test {

void DeviceTest::SetUpTestSuite() {
    s_display = new SharedDisplay;
    std::string why;
    if (!s_display->acquire(&why)) {
        s_failure = "no X display: " + why;
        return;
    }
    s_device = new GLTesk::GLDevice;
    s_device->set_title("tesk test");
    Tesk::Status status = s_device->mode(WindowWidth, WindowHeight, false, 24);
    s_device->set_stencil_bits(StencilBits);
    if (status == Tesk::Ok) status = s_device->open();
    if (status != Tesk::Ok) {
        s_failure = std::string("device did not open: ") + Tesk::status_message(status);
        delete s_device;
        s_device = nullptr;
    }
}

void DeviceTest::TearDownTestSuite() {
    // The device closes before the display it opened on is released; s_device is null if setup
    // failed.
    if (s_device) s_device->close();
    delete s_device;
    s_device = nullptr;
    delete s_display;
    s_display = nullptr;
}

void DeviceTest::SetUp() {
    ASSERT_NE(s_device, nullptr) << s_failure;
    Tesk::Transform::reset_shared_state();
    GLTesk::GLTransform::reset_push_depth();
}

} // namespace tesk_test
