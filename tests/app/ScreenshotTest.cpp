// Screenshots of the real game, saved in the build directory and checked for
// what must be on them: the HUD's text where it belongs, the intro's text and
// snowman, shadows at full detail only, lit surfaces as bright as the light
// makes them, and views that change with the camera.

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>

#include <gtest/gtest.h>
#include <ode/ode.h>

#include "app/Font.h"
#include "app/GameScene.h"
#include "app/Hud.h"
#include "app/viewer/Screenshot.h"
#include "sim/Car.h"
#include "sim/DynamicsWorld.h"
#include "sim/Present.h"
#include "tesk/Device.h"
#include "support/GameSession.h"

using namespace app_test;

namespace {

constexpr int Width = 640;
constexpr int Height = 480;

struct Box {
    int x0, y0, x1, y1; // x1 and y1 excluded
};

bool is_text(const uint8_t* p) { return p[0] > 235 && p[1] > 235 && p[2] > 235; }

int text_pixels(const FrameImage& image, Box b) {
    int n = 0;
    for (int y = b.y0; y < b.y1; y++)
        for (int x = b.x0; x < b.x1; x++) n += is_text(image.pixel(x, y));
    return n;
}

double mean_level(const FrameImage& image, Box b) {
    double sum = 0;
    for (int y = b.y0; y < b.y1; y++)
        for (int x = b.x0; x < b.x1; x++) {
            const uint8_t* p = image.pixel(x, y);
            sum += p[0] + p[1] + p[2];
        }
    return sum / (3.0 * (b.x1 - b.x0) * (b.y1 - b.y0));
}

double mean_difference(const FrameImage& a, const FrameImage& b) {
    double sum = 0;
    for (size_t i = 0; i < a.rgb.size(); i++) sum += std::abs(a.rgb[i] - b.rgb[i]);
    return sum / static_cast<double>(a.rgb.size());
}

std::string shot_path(const char* name) { return std::string(FRIMBLE_BUILD_DIR) + "/shot-" + name + ".png"; }

FrameImage grab(const char* name) {
    FrameImage image = read_back_buffer(Width, Height);
    EXPECT_TRUE(save_png(shot_path(name).c_str(), image));
    return image;
}

// The HUD strings at their places in the 640 x 480 text space.
const Box StatusLine = {16, 16, 620, 42};
const Box TimeLine = {10, 380, 100, 404};
const Box PromptLine = {100, 380, 440, 404};
const Box PresentsLine = {10, 420, 240, 444};
const Box HelpHint = {545, 445, 640, 462};
const Box HelpPage = {120, 52, 560, 340};
const Box Banner = {90, 160, 560, 230};
const Box IntroTextBand = {0, 350, 640, 440};
const Box Snowman = {200, 100, 440, 350};

// Plays to frame 20, where F1 opens the help page: *before is the frame just
// ahead of it, *help the page 20 frames on, saved as shot-NAME.png.
void open_help_page(const char* name, FrameImage* before, FrameImage* help) {
    Script s;
    s.frames = 41;
    s.keys = {{KeyF1, 20, 20}};
    s.on_frame = [&](ScriptedDevice&, int frame) {
        if (frame == 19) *before = read_back_buffer(Width, Height);
        if (frame == 40) *help = grab(name);
    };
    ASSERT_EQ(run_script(s).result, 0);
}

class Screenshots : public ::testing::Test {
protected:
    void SetUp() override {
        std::string why;
        if (!game_display(&why)) GTEST_SKIP() << why;
    }
};

} // namespace

TEST_F(Screenshots, Intro) {
    Script s;
    s.intro = IntroMode::Run;
    s.frames = 232;
    FrameImage shot;
    s.on_frame = [&](ScriptedDevice&, int frame) {
        if (frame == 230) shot = grab("intro"); // the first greeting has settled in the middle
    };
    ASSERT_EQ(run_script(s).result, 0);
    EXPECT_GT(text_pixels(shot, IntroTextBand), 400) << "the greeting's letters";
    EXPECT_GT(mean_level(shot, Snowman), 60) << "the lit snowman";
    EXPECT_LT(mean_level(shot, {0, 0, 40, 40}), 5) << "a black background";
}

// One moment of play drawn by all three passes: the full pass is darker than
// the medium one only where its shadows fall, and the lit passes are lit.
TEST_F(Screenshots, DetailLevelsAndShadows) {
    Script s;
    s.frames = 121;
    FrameImage full, medium, low, other;
    s.on_frame = [&](ScriptedDevice&, int frame) {
        if (frame != 120) return;
        full = grab("play-full");
        DynamicsWorld* world = DynamicsWorld::instance();
        world->render(DetailMedium);
        medium = grab("scene-medium");
        world->render(DetailLow);
        low = grab("scene-low");
        world->render(7); // no such detail level: the low pass
        other = read_back_buffer(Width, Height);
        world->render(DetailFull);
        grab("scene-full");
    };
    ASSERT_EQ(run_script(s).result, 0);

    // The HUD: the waiting prompt, the timer's label, the presents, the hint.
    EXPECT_GT(text_pixels(full, StatusLine), 300);
    EXPECT_GT(text_pixels(full, TimeLine), 60);
    EXPECT_GT(text_pixels(full, PresentsLine), 150);
    EXPECT_GT(text_pixels(full, HelpHint), 20);
    EXPECT_GT(text_pixels(full, PromptLine), 100);

    // Below the HUD line the three passes drew only the scene.
    const Box scene = {0, 60, Width, 370};
    int shadowed = 0, not_darker = 0, total = 0;
    for (int y = scene.y0; y < scene.y1; y++)
        for (int x = scene.x0; x < scene.x1; x++) {
            const uint8_t* f = full.pixel(x, y);
            const uint8_t* m = medium.pixel(x, y);
            int df = (m[0] + m[1] + m[2]) - (f[0] + f[1] + f[2]);
            shadowed += df > 60;
            not_darker += df <= 12;
            total++;
        }
    EXPECT_GT(shadowed, 400) << "shadows at full detail that the medium pass does not have";
    // Elsewhere it is lit as brightly (or, where the specular light saturates
    // the medium pass's single sum, a little more).
    EXPECT_GT(not_darker, total * 7 / 10);

    // Lit white surfaces take the light: with colour material failing they
    // would show only the material's dark ambient.
    const Box floor = {100, 250, 540, 370};
    EXPECT_GT(mean_level(medium, floor), 0.55 * mean_level(low, floor));
    EXPECT_GT(mean_difference(medium, low), 8) << "the low pass is unlit";
    EXPECT_EQ(other.rgb, low.rgb);
}

// Once everything has come to rest (the presents on the floor, the shelves or
// each other), the props throw their shadows over the floor, and nothing of
// the view is left undrawn.
TEST_F(Screenshots, TheSettledScene) {
    Script s;
    s.frames = 202;
    s.keys = {{KeyF3, 5, 5}, {KeyF3, 8, 8}, {KeyF3, 11, 11}};
    FrameImage full, medium;
    float fastest_present = 0;
    s.on_frame = [&](ScriptedDevice&, int frame) {
        if (frame != 200) return; // 15 simulated seconds
        DynamicsWorld* world = DynamicsWorld::instance();
        for (int i = 0; i < 16; i++) {
            const dReal* v = dBodyGetLinearVel(static_cast<Present*>(world->object(i))->body());
            fastest_present =
                std::max(fastest_present, static_cast<float>(std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2])));
        }
        world->render(DetailFull);
        full = grab("settled-full");
        world->render(DetailMedium);
        medium = read_back_buffer(Width, Height);
    };
    ASSERT_EQ(run_script(s).result, 0);
    EXPECT_LT(fastest_present, 0.5f) << "a present still moving";
    size_t darker = 0, black = 0;
    const size_t pixels = static_cast<size_t>(Width) * Height;
    for (int y = 0; y < Height; y++)
        for (int x = 0; x < Width; x++) {
            const uint8_t* f = full.pixel(x, y);
            const uint8_t* m = medium.pixel(x, y);
            darker += (m[0] + m[1] + m[2]) - (f[0] + f[1] + f[2]) >= 60;
            black += f[0] + f[1] + f[2] < 6;
        }
    EXPECT_GT(darker, pixels / 20) << "hardly any shadow " << darker;
    EXPECT_LT(black, pixels / 100) << "parts of the view are not drawn";
}

TEST_F(Screenshots, EachCamera) {
    Script s;
    s.frames = 301;
    s.keys = {{KeyF3, 101, 101}, {KeyF4, 201, 201}};
    FrameImage near_view, far_view, chase_view;
    s.on_frame = [&](ScriptedDevice&, int frame) {
        if (frame == 100) near_view = grab("camera-near");
        if (frame == 200) far_view = grab("camera-far");
        if (frame == 300) chase_view = grab("camera-chase");
    };
    ASSERT_EQ(run_script(s).result, 0);
    const Box scene = {0, 60, Width, 370};
    FrameImage* views[] = {&near_view, &far_view, &chase_view};
    for (int i = 0; i < 3; i++)
        for (int j = i + 1; j < 3; j++) EXPECT_GT(mean_difference(*views[i], *views[j]), 10) << i << " " << j;
    EXPECT_GT(mean_level(far_view, scene), 20);
}

TEST_F(Screenshots, HelpPage) {
    FrameImage before, help;
    ASSERT_NO_FATAL_FAILURE(open_help_page("help", &before, &help));
    EXPECT_GT(text_pixels(help, HelpPage), text_pixels(before, HelpPage) + 2000);
    EXPECT_GT(text_pixels(help, {120, 52, 200, 72}), 50) << "\"HELP\" at the top";
}

TEST_F(Screenshots, WinnerBanner) {
    Script s;
    s.frames = 61;
    s.keys = {{KeySpace, 3, 4}};
    FrameImage before, winner;
    s.on_frame = [&](ScriptedDevice&, int frame) {
        if (frame == 29) before = read_back_buffer(Width, Height);
        if (frame == 30) presents_collected = presents_total;
        if (frame == 60) winner = grab("winner");
    };
    ASSERT_EQ(run_script(s).result, 0);
    EXPECT_GT(text_pixels(winner, Banner), text_pixels(before, Banner) + 1500);
    EXPECT_GT(text_pixels(winner, {400, 400, 600, 420}), 100) << "\"F5 to restart\"";
    EXPECT_GT(text_pixels(winner, {10, 340, 120, 362}), 60) << "\"wins: 1\"";
}

// Characters without a cell (below 32, or above 127 as signed 8-bit codes) are
// skipped: the string draws as if they were not there.
TEST_F(Screenshots, CharactersWithoutACellAreSkipped) {
    Script s;
    s.frames = 8;
    Font* font = nullptr;
    FrameImage plain, with_others;
    s.after_setup = [&](GameScene& scene) { font = &scene.font; };
    s.on_frame = [&](ScriptedDevice& device, int frame) {
        if (frame != 5) return;
        const char* texts[2] = {"AB~", "A\x01\x1f\xe9\x80"
                                       "B~\xff"};
        FrameImage* shots[2] = {&plain, &with_others};
        for (int i = 0; i < 2; i++) {
            device.clear(Tesk::ClearColor | Tesk::ClearDepth);
            begin_text(*font);
            font->scale = 2.0f;
            draw_text(*font, texts[i], 100, 100);
            end_text(*font);
            *shots[i] = read_back_buffer(Width, Height);
        }
        font->scale = 1.0f;
    };
    ASSERT_EQ(run_script(s).result, 0);
    EXPECT_GT(text_pixels(plain, {80, 90, 400, 180}), 500);
    EXPECT_EQ(plain.rgb, with_others.rgb);
}

namespace {

// Fully inside a letter, where its edge's blend does not reach.
bool is_solid_text(const uint8_t* p) { return p[0] > 250 && p[1] > 250 && p[2] > 250; }

} // namespace

// Over a light grey ground (the white car roof, a bright ramp), every HUD
// line keeps its white letters where they were, with a dark shadow one pixel
// down and right beside them; the help page reads over a dark panel.
TEST_F(Screenshots, HudTextHasAShadowAndTheHelpPageAPanel) {
    Script s;
    s.frames = 8;
    Font* font = nullptr;
    FrameImage plain, shadowed, panel;
    s.after_setup = [&](GameScene& scene) { font = &scene.font; };
    s.on_frame = [&](ScriptedDevice& device, int frame) {
        if (frame != 5) return;
        HudFrame hud;
        hud.count = 1;
        HudLine& line = hud.lines[0];
        std::snprintf(line.text, sizeof line.text, "%s", "presents: 16/16");
        line.x = 100;
        line.y = 200;
        line.scale = 2.0f;
        line.alpha = 1;
        line.on_panel = false;

        device.clear_color(0.7f, 0.7f, 0.7f, 1);
        device.clear(Tesk::ClearColor | Tesk::ClearDepth);
        begin_text(*font);
        font->scale = line.scale;
        draw_text(*font, line.text, line.x, line.y);
        end_text(*font);
        plain = read_back_buffer(Width, Height);

        device.clear(Tesk::ClearColor | Tesk::ClearDepth);
        draw_hud_frame(*font, hud);
        shadowed = read_back_buffer(Width, Height);

        line.on_panel = true;
        device.clear(Tesk::ClearColor | Tesk::ClearDepth);
        draw_hud_frame(*font, hud);
        panel = read_back_buffer(Width, Height);
        device.clear_color(0, 0, 0, 1);
    };
    ASSERT_EQ(run_script(s).result, 0);

    int white = 0, kept = 0;
    for (int y = 0; y < Height; y++)
        for (int x = 0; x < Width; x++) {
            if (!is_solid_text(plain.pixel(x, y))) continue;
            white++;
            kept += is_text(shadowed.pixel(x, y));
        }
    EXPECT_GT(white, 1000);
    EXPECT_EQ(kept, white) << "letters moved or darkened by their shadow";
    // The shadow shows beside the letters, one pixel off: the darkening it
    // adds lies on the lower right of the letters' ink.
    const int ground = 3 * 178; // the grey, 0.7 of full
    double ink = 0, ink_x = 0, ink_y = 0, dark = 0, dark_x = 0, dark_y = 0;
    int darkened = 0;
    for (int y = 0; y < Height; y++)
        for (int x = 0; x < Width; x++) {
            const uint8_t* p = plain.pixel(x, y);
            const uint8_t* q = shadowed.pixel(x, y);
            const double w = std::max(0, p[0] + p[1] + p[2] - ground);
            const double d = std::max(0, p[0] + p[1] + p[2] - (q[0] + q[1] + q[2]));
            ink += w, ink_x += w * x, ink_y += w * y;
            dark += d, dark_x += d * x, dark_y += d * y;
            darkened += d > 150;
        }
    ASSERT_GT(dark, 0);
    EXPECT_GT(darkened, 300) << "hardly any shadow";
    const double shift_x = dark_x / dark - ink_x / ink, shift_y = dark_y / dark - ink_y / ink;
    EXPECT_GT(shift_x, 0.3);
    EXPECT_LT(shift_x, 8.0);
    EXPECT_GT(shift_y, 0.3);
    EXPECT_LT(shift_y, 8.0);
    EXPECT_TRUE(save_png(shot_path("hud-shadow").c_str(), shadowed));

    // The panel darkens around the text and keeps the letters white.
    const Box margin_left = {90, 200, 99, 230};
    EXPECT_GT(mean_level(shadowed, margin_left), 150);
    EXPECT_LT(mean_level(panel, margin_left), 110);
    EXPECT_GT(mean_level(panel, margin_left), 30) << "the panel is translucent";
    EXPECT_LT(mean_level(panel, {0, 0, 60, 60}), mean_level(shadowed, {0, 0, 60, 60}) + 1) << "far from the text";
    EXPECT_GT(mean_level(panel, {0, 0, 60, 60}), 150) << "the panel covers only its text's box";
    int on_panel = 0;
    for (int y = 0; y < Height; y++)
        for (int x = 0; x < Width; x++) on_panel += is_solid_text(plain.pixel(x, y)) && is_text(panel.pixel(x, y));
    EXPECT_EQ(on_panel, white);
}

// The game's help page, as a player sees it over the room.
TEST_F(Screenshots, HelpPageOverItsPanel) {
    FrameImage before, help;
    ASSERT_NO_FATAL_FAILURE(open_help_page("help-panel", &before, &help));
    // Between two lines of the page, away from the letters.
    const Box gap = {108, 96, 118, 106};
    EXPECT_LT(mean_level(help, gap), 0.8 * mean_level(before, gap) + 1);
}

// The car driven up to the +z wall, seen by the near camera, whose goal is
// 16 units beyond the car: the view is pulled back inside the room, so the
// frame shows the room, not the black outside the wall.
TEST_F(Screenshots, NearCameraAtAWall) {
    Script s;
    s.frames = 181;
    FrameImage shot;
    s.on_frame = [&](ScriptedDevice&, int frame) {
        if (frame == 5) {
            Car* car = dynamic_cast<Car*>(DynamicsWorld::instance()->player());
            ASSERT_NE(car, nullptr);
            // Lifted across the room to 2.5 units from the wall, wheels and all.
            const dReal* at = dBodyGetPosition(car->chassis_body());
            const dReal move[3] = {12 - at[0], 0.5, 77 - at[2]};
            dBodyID bodies[Car::Parts] = {car->chassis_body(), car->wheel_body(0), car->wheel_body(1),
                                          car->wheel_body(2), car->wheel_body(3)};
            for (dBodyID body : bodies) {
                const dReal* p = dBodyGetPosition(body);
                dBodySetPosition(body, p[0] + move[0], p[1] + move[1], p[2] + move[2]);
                dBodySetLinearVel(body, 0, 0, 0);
            }
        }
        if (frame == 180) shot = grab("camera-near-wall");
    };
    ASSERT_EQ(run_script(s).result, 0);
    size_t black = 0;
    for (int y = 60; y < 370; y++)
        for (int x = 0; x < Width; x++) {
            const uint8_t* p = shot.pixel(x, y);
            black += p[0] + p[1] + p[2] < 6;
        }
    EXPECT_LT(black, static_cast<size_t>(Width) * 310 / 100) << "the view shows the outside of the room";
}
