// The intro's sliding greetings, its rocking snowman and its frame loop.

#include "app/Intro.h"

#include <GL/gl.h>

#include <cmath>
#include <memory>

#include "app/Font.h"
#include "app/FramePacer.h"
#include "app/ScenePasses.h"
#include "app/input/GameInput.h"
#include "app/input/Gamepads.h"
#include "assets/TuneOrders.h"
#include "mesh/Mesh.h"
#include "sound/SoundModule.h"
#include "tesk/Device.h"
#include "tesk/Projection.h"
#include "tesk/RenderStates.h"
#include "tesk/Texture.h"
#include "tesk/Transform.h"

// Plays the opening frame by frame: run_intro draws a lit, rocking snowman, then lays one greeting
// over it and moves that greeting on for the next frame. A Slide carries the text's index and
// motion between frames; move_text steps it and calls start_text when the next greeting is due.
// The loop ends when the texts run out, after IntroFrames frames, or on input. Exits that return
// false leave the IntroResources to the caller, while the other ways out pass through
// release_intro.
const char* const IntroTexts[IntroTextCount] = {
    "Frimble compo entry by Brask", "Merry christmas!", "um.. Jingle Bells..?", "Yay!", "oh fuck it, play this instead",
};

namespace {

constexpr float RockStep = 0.024542969f;        // radians per frame: one swing in 256 frames
constexpr double RockAmplitude = 3.1415 / 18.0; // about 10 degrees
constexpr float BobStep = 0.0325f;              // radians per frame
constexpr double BobAmplitude = 20;             // pixels
constexpr double TextBaseline = 380;            // pixels
// The pull has the same size at any distance from the target. Against the damping it tops out
// where v = (v + 0.7) * 0.98, at 34.3 pixels per frame.
constexpr float SpringPull = 0.7f;              // pixels per frame, per frame
constexpr float SpringDamping = 0.98f;
constexpr int TextHoldFrames = 256;
constexpr int StartOrder = tune_orders::IntroStart;
constexpr int SnowmanUnit = 1;

const float SnowmanPosition[3] = {-2, -10, 0};
const float Eye[3] = {0, 24, 24};
const float Target[3] = {0, 24, 0};
const float Up[3] = {0, 1, 0};
const float RockAxis[3] = {1, 0, 0};
const float TurnAxis[3] = {0, 1, 0};
const float LightPosition[3] = {0, 32, 32};

// The text sliding across the screen and its spring.
struct Slide {
    int index = 0;
    float x = TextScreenWidth;
    float target = 0;
    float speed = 0;
    // Radians; carried over from text to text, so the bobbing does not jump when a new one starts.
    float bob = 0;
    int frames = 0;
};

void start_text(Slide& slide, const Font& font) {
    slide.speed = 0;
    slide.x = TextScreenWidth;
    // Half the screen less half the text, so a text 200 pixels wide rests with its left edge 100
    // pixels left of the middle.
    slide.target = TextScreenWidth / 2 - text_width(font, IntroTexts[slide.index]) * 0.5f;
    slide.frames = 0;
}

// One frame of the spring; false when the last text has left the screen.
bool move_text(Slide& slide, const Font& font) {
    // On the first frame speed goes from 0 to -0.7, then to -0.686 after damping. The text gathers
    // speed, overshoots and is pulled back, which makes the wobble.
    if (slide.x > slide.target)
        slide.speed -= SpringPull;
    else if (slide.x < slide.target)
        slide.speed += SpringPull;
    slide.speed *= SpringDamping;
    slide.frames += 1;
    slide.x += slide.speed;
    slide.bob += BobStep;
    if (slide.frames == TextHoldFrames) {
        // The equality holds on one frame per text, so the target moves once; the branch below
        // then waits until the text's right edge has passed the left side.
        slide.target = -text_width(font, IntroTexts[slide.index]);
    } else if (slide.frames > TextHoldFrames && slide.x <= slide.target) {
        slide.index += 1;
        // index is now past the table, so the caller must not draw again after a false.
        if (slide.index >= IntroTextCount) return false;
        start_text(slide, font);
    }
    return true;
}

void light_snowman() {
    set_light(LightPosition);
    glEnable(GL_LIGHTING);
    glEnable(GL_LIGHT0);
}

void draw_snowman(Tesk::Device3D& device, Tesk::Transform& model, const IntroResources& intro, float rock) {
    Tesk::TextureState* textures = device.texture_state();
    glColor3f(1, 1, 1);
    textures->enable(SnowmanUnit, true);
    intro.texture->bind(SnowmanUnit);
    model.heading(rock, RockAxis);
    model.set_model(true);
    intro.mesh->draw();
    textures->enable(SnowmanUnit, false);
    // Lighting is undone here so that the text drawn next is not shaded.
    glDisable(GL_LIGHT0);
    glDisable(GL_LIGHTING);
    model.pop();
}

} // namespace

void release_intro(IntroResources& intro) {
    if (intro.music) intro.music->stop();
    delete intro.music;
    delete intro.texture;
    delete intro.mesh;
    // Nulls the pointers, so a second call finds nothing to stop or delete.
    intro = IntroResources();
}

bool run_intro(Tesk::Device3D& device, Font& font, IntroResources& intro, double frame_seconds) {
    std::unique_ptr<Tesk::Transform> model(device.create_transform());
    std::unique_ptr<Tesk::Transform> view(device.create_transform());
    std::unique_ptr<Tesk::Projection> projection(device.create_projection());
    model->position(SnowmanPosition[0], SnowmanPosition[1], SnowmanPosition[2]);
    model->heading(0, TurnAxis);
    device.depth_test_state()->enable(true);
    device.depth_test_state()->set_function(Tesk::CompareLess);
    float aspect = view_aspect(device);
    projection->perspective(60, aspect, 0.1f, 256);
    projection->apply();
    device.clear_color(0, 0, 0, 1);
    intro.music->play();
    intro.music->set_order(StartOrder);
    glEnable(GL_COLOR_MATERIAL);

    font.scale = 1.0f;
    font.first_glyph = 0;
    Slide slide;
    start_text(slide, font);
    float rock_phase = 0;
    FramePacer pacer(frame_seconds);
    Gamepads& pads = Gamepads::instance();
    pads.start();
    GameInput input(&pads);

    for (int frame = 0; frame < IntroFrames; frame++) {
        rock_phase += RockStep;
        device.clear(Tesk::ClearColor | Tesk::ClearDepth);
        // The window may have been resized or gone full screen.
        if (view_aspect(device) != aspect) {
            aspect = view_aspect(device);
            projection->perspective(60, aspect, 0.1f, 256);
        }
        projection->apply();
        view->look_at(Eye, Target, Up);
        view->set_view();
        light_snowman();
        float rock = static_cast<float>(std::sin(rock_phase) * RockAmplitude);
        draw_snowman(device, *model, intro, rock);

        begin_text(font);
        font.scale = 1.0f;
        font.first_glyph = 0;
        font.colour[0] = font.colour[1] = font.colour[2] = font.colour[3] = 1;
        float y = static_cast<float>(std::sin(slide.bob) * BobAmplitude + TextBaseline);
        draw_text(font, IntroTexts[slide.index], slide.x, y);
        bool more = move_text(slide, font);
        // Runs before the break, so begin_text is matched on the last frame too.
        end_text(font);
        if (!more) break;

        device.update();
        pacer.wait();
        if (!device.running()) return false;
        const DriveInput& in = input.read(device);
        // Quit is tested before Begin, so holding both counts as quitting.
        if (in.down[ActionQuit]) return false;
        if (in.pressed[ActionFullscreen]) device.toggle_fullscreen();
        if (in.down[ActionBegin]) break;
    }
    release_intro(intro);
    return true;
}
