// ODE's report hooks: errors and debug reports leave their text on standard
// error before ODE ends the process; plain messages print nothing.

#include <gtest/gtest.h>

#include <ode/ode.h>

#include "sim/OdeHandlers.h"

TEST(OdeHandlersDeathTest, AnErrorIsPrintedBeforeOdeExits) {
    EXPECT_EXIT(
        {
            install_ode_handlers();
            dError(3, "bad thing %d", 42);
        },
        testing::ExitedWithCode(1), "^ODE error: bad thing 42\n$");
}

TEST(OdeHandlersDeathTest, ADebugReportIsPrintedBeforeOdeAborts) {
    EXPECT_DEATH(
        {
            install_ode_handlers();
            dDebug(4, "internal %s", "mess");
        },
        "^ODE error: internal mess\n$");
}

TEST(OdeHandlers, MessagesStaySilent) {
    install_ode_handlers();
    testing::internal::CaptureStderr();
    dMessage(5, "chatter %d", 1);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
}
