// The full-screen toggle's keys: F11, or Enter with Alt held, each press once.

#include <set>
#include <vector>

#include <gtest/gtest.h>

#include "app/FullscreenKey.h"
#include "tests/tesk/support/NullDevice.h"

namespace {

#ifdef _WIN32
constexpr int F11 = 0x7A, Return = 0x0D, KeypadEnter = -1, AltLeft = 0x12, AltRight = -1, Control = 0x11;
#else
constexpr int F11 = 0xffc8, Return = 0xff0d, KeypadEnter = 0xff8d, AltLeft = 0xffe9, AltRight = 0xffea,
              Control = 0xffe3;
#endif

// Holds the keys it is told, and counts the toggles asked of it.
class KeyDevice : public NullDevice {
public:
    std::set<int> held;
    int toggles = 0;
    bool key_down(int key) override { return held.count(key) > 0; }
    Tesk::Status toggle_fullscreen() override {
        toggles++;
        return Tesk::Ok;
    }
};

} // namespace

TEST(FullscreenKey, EachPressTogglesOnceAndOnlyTheRightKeys) {
    struct Case {
        const char* name;
        std::vector<int> keys;
        int toggles;
    };
    std::vector<Case> cases = {
        {"F11", {F11}, 1},
        {"Alt+Enter", {AltLeft, Return}, 1},
        {"Enter alone", {Return}, 0},
        {"Alt alone", {AltLeft}, 0},
        {"Control+Enter", {Control, Return}, 0},
        {"F11 with Alt+Enter", {F11, AltLeft, Return}, 1},
    };
    if (KeypadEnter >= 0) cases.push_back({"Alt+keypad Enter", {AltLeft, KeypadEnter}, 1});
    if (AltRight >= 0) cases.push_back({"right Alt+Enter", {AltRight, Return}, 1});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        KeyDevice device;
        FullscreenKey key;
        key.arm(device);
        for (int k : c.keys) device.held.insert(k);
        // Held for three frames, then let go for one: one press.
        for (int frame = 0; frame < 3; frame++) key.read(device);
        device.held.clear();
        key.read(device);
        EXPECT_EQ(device.toggles, c.toggles);
        // Pressed again: another toggle.
        for (int k : c.keys) device.held.insert(k);
        key.read(device);
        EXPECT_EQ(device.toggles, 2 * c.toggles);
    }
}

// F11 still held from before (the press that left the intro full screen)
// does not toggle again when the play phase begins.
TEST(FullscreenKey, AKeyHeldWhenArmedCountsOnlyAfterItIsLetGo) {
    KeyDevice device;
    device.held.insert(F11);
    FullscreenKey key;
    key.arm(device);
    EXPECT_FALSE(key.read(device));
    device.held.clear();
    EXPECT_FALSE(key.read(device));
    device.held.insert(F11);
    EXPECT_TRUE(key.read(device));
    EXPECT_EQ(device.toggles, 1);
}
