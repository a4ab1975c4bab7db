#pragma once

// The check the key and the pad layout tests share: one input drives one
// control fully, or acts as one action, and nothing else.

#include <string>

#include <gtest/gtest.h>

#include "app/input/DriveInput.h"

namespace app_test {

// Fails unless `in` drives `drive` fully and no other control, and has
// `action` down and pressed and no other; -1 names none. `what` names the
// input in the messages.
inline void expect_only(const DriveInput& in, int drive, int action, const std::string& what) {
    for (int d = 0; d < DriveControlCount; d++)
        EXPECT_EQ(in.drive[d], d == drive ? 1.0f : 0.0f) << what << ", drive " << d;
    for (int a = 0; a < ActionCount; a++) {
        EXPECT_EQ(in.down[a], a == action) << what << ", action " << a;
        EXPECT_EQ(in.pressed[a], a == action) << what << ", action " << a;
    }
}

} // namespace app_test
