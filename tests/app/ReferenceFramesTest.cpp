// Full-detail pictures compared pixel for pixel with reference PNGs kept in
// tests/app/reference: the game's 3D frames (no HUD) at fixed frame numbers
// and sizes, and the viewer's screenshots. Any change in what the shadow
// passes draw shows up here.
//
// The references are made by this same test: with FRIMBLE_WRITE_REFERENCES=1
// in the environment it writes the pictures it draws into the source tree
// instead of comparing (scripts/render-references does that and shrinks them).

#include <sys/wait.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

#include <gtest/gtest.h>
#include <ode/ode.h>

#include "app/LaunchOptions.h"
#include "app/viewer/Screenshot.h"
#include "sim/CasioKeyboard.h"
#include "sim/DynamicsWorld.h"
#include "support/GameSession.h"
#include "support/ScreenshotPicture.h"
#include "support/XServer.h"
#include "tesk/gl/GLStates.h"

// Last: its macros (Status, None) would clash with the engine's names.
#include <X11/Xlib.h>

using namespace app_test;

namespace {

// Pixels that may differ from the reference, and by how many levels per
// channel at most. Both zero: the pictures are the same to the bit.
constexpr double MaxChangedFraction = 0;
constexpr int MaxLevelChange = 0;

// Screens this size and larger take a 1024 x 768 window with its margin.
constexpr int ScreenWidth = 1280;
constexpr int ScreenHeight = 1024;

std::string reference_dir() { return std::string(FRIMBLE_SOURCE_DIR) + "/tests/app/reference/"; }

bool writing_references() {
    const char* flag = std::getenv("FRIMBLE_WRITE_REFERENCES");
    return flag && *flag && std::string(flag) != "0";
}

struct Difference {
    long changed = 0; // pixels with any channel changed
    int worst = 0;    // largest change of one channel
};

Difference compare(const FrameImage& actual, const ScreenshotPicture& reference) {
    Difference d;
    const size_t pixels = actual.rgb.size() / 3;
    for (size_t p = 0; p < pixels; p++) {
        int most = 0;
        for (int c = 0; c < 3; c++) most = std::max(most, std::abs(actual.rgb[3 * p + c] - reference.rgb[3 * p + c]));
        if (most) d.changed++;
        d.worst = std::max(d.worst, most);
    }
    return d;
}

// Writes the picture as the new reference, or checks it against the one there;
// on a mismatch the picture drawn is left in the build directory.
void check_against_reference(const std::string& name, const FrameImage& actual) {
    SCOPED_TRACE(name);
    const std::string path = reference_dir() + name + ".png";
    if (writing_references()) {
        ASSERT_TRUE(save_png(path.c_str(), actual));
        std::printf("wrote %s\n", path.c_str());
        return;
    }
    ScreenshotPicture reference;
    ASSERT_TRUE(read_screenshot(path, reference)) << "no reference picture " << path;
    ASSERT_EQ(reference.width, actual.width);
    ASSERT_EQ(reference.height, actual.height);
    const Difference d = compare(actual, reference);
    const double pixels = static_cast<double>(actual.width) * actual.height;
    const bool same = d.changed <= MaxChangedFraction * pixels && d.worst <= MaxLevelChange;
    if (!same) {
        const std::string drawn = std::string(FRIMBLE_BUILD_DIR) + "/reference-drawn-" + name + ".png";
        save_png(drawn.c_str(), actual);
        ADD_FAILURE() << d.changed << " pixels (" << 100.0 * d.changed / pixels << " %) differ, by up to " << d.worst
                      << " levels; the picture drawn is " << drawn;
    }
}

// Screen size of the display in DISPLAY; false when there is none.
bool screen_size(int* width, int* height) {
    Display* display = XOpenDisplay(nullptr);
    if (!display) return false;
    *width = DisplayWidth(display, DefaultScreen(display));
    *height = DisplayHeight(display, DefaultScreen(display));
    XCloseDisplay(display);
    return true;
}

// The shared display when it is large enough for a 1024 x 768 window, else an
// X server of the test's own.
class LargeDisplay {
public:
    bool acquire(std::string* why) {
        int w = 0, h = 0;
        if (std::getenv("DISPLAY") && screen_size(&w, &h) && w >= ScreenWidth && h >= ScreenHeight) return true;
        m_own = tesk_test::XServer::start_xvfb(std::to_string(ScreenWidth) + "x" + std::to_string(ScreenHeight) + "x24",
                                               nullptr, why);
        if (!m_own) return false;
        m_own->use();
        return true;
    }

private:
    std::unique_ptr<tesk_test::XServer> m_own;
};

class ReferenceFrames : public ::testing::Test {
protected:
    void SetUp() override {
        std::string why;
        if (!s_display.acquire(&why)) GTEST_SKIP() << why;
    }
    static LargeDisplay s_display;
};
LargeDisplay ReferenceFrames::s_display;

// One frame of play seen from a fixed place, so that the camera's own motion
// does not enter the picture; the car shows only front or back, never its
// sides, whose number texture is not part of what is under test here.
struct GameView {
    const char* name;
    int frame;
    float eye[3];
    float target[3];
    bool large; // also at 1024 x 768 (each picture there takes about 1 MB)
};

const GameView GameViews[] = {
    // The presents in the air, turning: their volumes change every frame.
    {"falling", 30, {75, 60, 20}, {0, 15, 0}, true},
    // Everything at rest: the ramps, the snowman, the presents on the floor.
    {"settled", 200, {-75, 40, 30}, {20, 5, -25}, false},
    // From inside the upper shelf's shadow: the volume meets the near plane.
    {"shadowed", 200, {-20, 4, 10}, {60, 10, -30}, true},
};
constexpr int LastViewFrame = 200;

// The keyboard hops on the beat of a tune that plays in real time, so where
// it is depends on the speed of the machine: put it at one place for the picture.
const float KeyboardRest[3] = {-64, 0.5f, 12};
const float KeyboardTurn = 2.0f; // radians about y

void place_keyboard(DynamicsWorld& world) {
    for (int i = 0; i < world.count(); i++) {
        auto* keyboard = dynamic_cast<CasioKeyboard*>(world.object(i));
        if (!keyboard) continue;
        dBodyID body = keyboard->body();
        dBodySetPosition(body, KeyboardRest[0], KeyboardRest[1], KeyboardRest[2]);
        const dReal q[4] = {std::cos(KeyboardTurn / 2), 0, std::sin(KeyboardTurn / 2), 0};
        dBodySetQuaternion(body, q);
        dBodySetLinearVel(body, 0, 0, 0);
        dBodySetAngularVel(body, 0, 0, 0);
        keyboard->update(); // takes the pose into what it draws
    }
}

FrameImage draw_view(DynamicsWorld& world, const GameView& view, int width, int height) {
    Camera* camera = world.camera();
    const Camera saved = *camera;
    for (int i = 0; i < 3; i++) {
        camera->eye[i] = view.eye[i];
        camera->target[i] = view.target[i];
        camera->up[i] = i == 1 ? 1.0f : 0.0f;
    }
    world.render(DetailFull);
    FrameImage image = read_back_buffer(width, height);
    *camera = saved;
    return image;
}

// faces: how the stencil passes give volume faces their own operations;
// FacesShared draws each volume twice, as devices without the means do.
void check_game_frames(int width, int height, bool large, int faces = -1) {
    const std::string size = std::to_string(width) + "x" + std::to_string(height);
    std::srand(1); // the presents' places, as in a fresh process
    Script s;
    s.width = width;
    s.height = height;
    s.record = false;
    s.frames = LastViewFrame + 1;
    bool faces_set = faces < 0;
    s.after_setup = [&](GameScene&) {
        if (faces < 0) return;
        auto* stencil = static_cast<GLTesk::GLStencilState*>(running_device()->inner().stencil_state());
        faces_set = stencil->use_faces(static_cast<GLTesk::GLStencilState::Faces>(faces));
    };
    int drawn = 0, wanted = 0;
    for (const GameView& view : GameViews) wanted += !large || view.large;
    s.on_frame = [&](ScriptedDevice&, int frame) {
        for (const GameView& view : GameViews) {
            if (view.frame != frame || (large && !view.large)) continue;
            DynamicsWorld* world = DynamicsWorld::instance();
            place_keyboard(*world);
            check_against_reference(std::string("game-") + view.name + "-" + size,
                                    draw_view(*world, view, width, height));
            drawn++;
        }
    };
    ASSERT_EQ(run_script(s).result, 0);
    EXPECT_EQ(drawn, wanted);
    EXPECT_TRUE(faces_set);
}

// The models the viewer shows, its number-painted car body left out.
const char* const ViewerModels[] = {"frosty", "pt82", "ramps", "box", "car_wheel", "room"};

int run_viewer(const std::string& model, const std::string& shot) {
    const std::string command = std::string("'") + FRIMBLE_VIEWER + "' -data '" + FRIMBLE_BUILD_DIR +
                                "/data.zip' -width 640 -height 480 -screenshot '" + shot + "' " + model;
    const int status = std::system(command.c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

} // namespace

TEST_F(ReferenceFrames, GameAt640x480) { check_game_frames(640, 480, false); }

// The same pictures from the other ways of counting the volumes' faces.
TEST_F(ReferenceFrames, GameAt640x480InTwoPasses) {
    if (writing_references()) GTEST_SKIP() << "the references come from the device's own way";
    check_game_frames(640, 480, false, GLTesk::GLStencilState::FacesShared);
}

TEST_F(ReferenceFrames, GameAt640x480WithTwoSidedStencil) {
    if (writing_references()) GTEST_SKIP() << "the references come from the device's own way";
    check_game_frames(640, 480, false, GLTesk::GLStencilState::FacesTwoSided);
}

TEST_F(ReferenceFrames, GameAt1024x768) { check_game_frames(1024, 768, true); }

TEST_F(ReferenceFrames, ViewerScreenshots) {
    for (const char* model : ViewerModels) {
        SCOPED_TRACE(model);
        const std::string shot = testing::TempDir() + "reference-viewer-" + model + ".png";
        ASSERT_EQ(run_viewer(model, shot), 0);
        ScreenshotPicture picture;
        ASSERT_TRUE(read_screenshot(shot, picture));
        FrameImage image;
        image.width = picture.width;
        image.height = picture.height;
        image.rgb = picture.rgb;
        check_against_reference(std::string("viewer-") + model, image);
        std::remove(shot.c_str());
    }
}
