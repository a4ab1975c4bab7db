#pragma once

#include <string>

#include <gtest/gtest.h>

#include "XServer.h"
#include "tesk/gl/GLDevice.h"

namespace tesk_test {

// One open device (a small window with a GL context current) shared by the
// tests of a suite; each test process runs one test, so nothing leaks between tests.
class DeviceTest : public ::testing::Test {
protected:
    static constexpr int WindowWidth = 160;
    static constexpr int WindowHeight = 120;
    static constexpr int StencilBits = 8;

    static void SetUpTestSuite();
    static void TearDownTestSuite();
    void SetUp() override;

    static GLTesk::GLDevice& device() { return *s_device; }

    inline static SharedDisplay* s_display = nullptr;
    inline static GLTesk::GLDevice* s_device = nullptr;
    inline static std::string s_failure;
};

} // namespace tesk_test
