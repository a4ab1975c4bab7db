#pragma once

// The one OpenGL test fixture: a real device, open on a shared display, for a whole suite.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "DisplayKeeper.h"
#include "XServer.h"
#include "tesk/gl/GLDevice.h"

namespace tesk_test {

// What a suite's device is opened with.
struct DeviceSettings {
    const char* title = "tesk test";
    int width = 160;
    int height = 120;
    int stencil_bits = 8;
};

// One open device (a small window with a GL context current) shared by the
// tests of a suite; each test process runs one test, so nothing leaks between
// tests. A suite that needs another size, no stencil or a device subclass
// hides SetUpTestSuite with its own that calls open_device.
class DeviceTest : public ::testing::Test {
protected:
    static constexpr int WindowWidth = DeviceSettings().width;
    static constexpr int WindowHeight = DeviceSettings().height;
    static constexpr int StencilBits = DeviceSettings().stencil_bits;

    static void SetUpTestSuite() { open_device(DeviceSettings()); }
    static void TearDownTestSuite();
    // Fails the test when the suite has no device; resets the engine's
    // class-wide transform state and drops OpenGL errors left by the last test.
    void SetUp() override;

    // Opens the suite's device: the given one (a subclass with hooks for the
    // test), or a plain GLDevice when null.
    static void open_device(const DeviceSettings& settings, std::unique_ptr<GLTesk::GLDevice> device = nullptr);

    static bool has_device() { return s_device != nullptr; }
    static GLTesk::GLDevice& device() { return *s_device; }

    // The colour buffer as RGBA bytes, rows from the bottom up as OpenGL reads them.
    static std::vector<uint8_t> read_pixels(int x, int y, int width, int height);
    static std::vector<uint8_t> read_pixels() { return read_pixels(0, 0, s_settings.width, s_settings.height); }

private:
    inline static SharedDisplay* s_display = nullptr;
    inline static DisplayKeeper* s_keeper = nullptr;
    inline static GLTesk::GLDevice* s_device = nullptr;
    inline static DeviceSettings s_settings;
    inline static std::string s_failure;
};

// Identity projection and model-view, no depth test and no texture: a vertex
// lands where its clip-space position says, in the current colour.
void draw_in_clip_space();

} // namespace tesk_test
