// The room as the box of shadow receivers: given while the eye is inside the
// room with its near plane, refused elsewhere, so that the volumes are cut to
// the room only when what is seen lies in it.

#include <gtest/gtest.h>

#include "app/GameStage.h"
#include "sim/ShadowScissor.h"

TEST(ReceiverBox, OnlyWhileTheEyeIsInTheRoom) {
    struct Case {
        const char* name;
        float eye[3];
        bool box;
    };
    const Case cases[] = {
        {"middle of the room", {0, 30, 0}, true},  {"just above the floor", {10, 0.3f, -5}, true},
        {"below the floor", {0, -0.5f, 0}, false}, {"on the floor", {0, 0.1f, 0}, false},
        {"beyond a wall", {110, 45, -10}, false},  {"against the ceiling", {0, 69.9f, 0}, false},
        {"in a far corner", {-79, 69, 79}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        set_room_receivers(c.eye);
        const float* lo = shadow_receivers_low();
        const float* hi = shadow_receivers_high();
        ASSERT_EQ(lo != nullptr, c.box);
        ASSERT_EQ(hi != nullptr, c.box);
        if (!c.box) continue;
        // The room with a margin, and what lies under its floor left out.
        EXPECT_FLOAT_EQ(lo[1], -1.0f);
        EXPECT_FLOAT_EQ(hi[1], 71.0f);
        EXPECT_FLOAT_EQ(lo[0], -80.5f);
        EXPECT_FLOAT_EQ(hi[2], 80.5f);
    }
    clear_shadow_receivers();
    EXPECT_EQ(shadow_receivers_low(), nullptr);
}
