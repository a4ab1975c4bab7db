// Where a play frame's time goes: the game's frames on the real OpenGL device,
// with each drawing pass timed apart. Every pass is finished (glFinish) before
// the next starts, so that its own rasterisation is counted with it; each is
// split into the time the game's thread spends issuing it (the OpenGL calls,
// Mesa's vertex processing, triangle set-up and binning, which run there) and
// the wait for the render threads to fill its pixels. The passes are then drawn
// once more into a one-pixel scissor: what that costs is the pass without its
// fill; and once more with the tests off and nothing written, counting the
// fragments it rasterises (in screens: multiples of the window's pixels).
// Finishing every pass costs some overlap, so the parts add up to a little
// more than an unmeasured frame.
//
//   cd build && ./bench/app/bench_frame_phases [frames [detail [size]]]
//
// detail: low, medium or full (default full); size: 640x480 or 1024x768.

#define GL_GLEXT_PROTOTYPES
#include <GL/gl.h>
#include <GL/glext.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "app/GameScene.h"
#include "app/GameStage.h"
#include "app/PlayGame.h"
#include "app/RunGame.h"
#include "bench/app/FrameRun.h"
#include "sim/DynamicsWorld.h"
#include "sim/ShadowScissor.h"
#include "tesk/gl/GLDevice.h"

namespace {

using Clock = std::chrono::steady_clock;

using frame_bench::WarmUpFrames;

double since(Clock::time_point t) { return std::chrono::duration<double, std::milli>(Clock::now() - t).count(); }

enum Phase { Begin, Ambient, Build, VolumesIn, VolumesOut, Lit, Between, End, Phases };
const char* const PhaseNames[Phases] = {"clear, view, light",   "scene (ambient or only)", "build shadows (CPU)",
                                        "volumes, first pass",  "volumes, second pass",    "scene, lit pass",
                                        "state between passes", "after the last pass"};

struct Totals {
    double issue[Phases] = {};
    double fill[Phases] = {};
    double unfilled[Phases] = {};  // the same calls into a one-pixel scissor
    double fragments[Phases] = {}; // rasterised, tests off
    double render = 0;             // the whole world render, finished, repeats included
    double repeats = 0;            // the one-pixel repeats
    double frame = 0;              // from one frame's start to the next
    int frames = 0;
};

Totals s_totals;
bool s_measuring = false;

// Times each frame once the warm-up is over.
class CountedDevice : public frame_bench::CountedDevice {
public:
    using frame_bench::CountedDevice::CountedDevice;

private:
    void shown(int frame) override {
        s_measuring = frame > WarmUpFrames;
        if (!s_measuring) return;
        if (frame > WarmUpFrames + 1) {
            s_totals.frame += since(m_frameStart);
            s_totals.frames++;
        }
        m_frameStart = Clock::now();
    }

    Clock::time_point m_frameStart;
};

// The game's stage with every object iteration timed.
class TimedStage : public WorldStage, private SceneObjects {
public:
    void move_camera(DynamicsWorld& world) override { game_stage().move_camera(world); }
    void render(DynamicsWorld& world, int detail) override {
        m_world = &world;
        m_detail = detail;
        m_next = Begin;
        m_first = true;
        if (!m_query) glGenQueries(1, &m_query);
        glFinish();
        m_mark = Clock::now();
        const Clock::time_point start = m_mark;
        begin_play_view(world);
        render_scene(*world.device(), detail, *world.camera(), world.light_position(), *this);
        end_play_view();
        end_phase(End, [] {});
        if (s_measuring) s_totals.render += since(start);
    }

private:
    // The calls of one phase, issued, finished, and issued again into one pixel;
    // what ran since the last phase (state changes) is counted on its own.
    template <class Calls>
    void end_phase(Phase phase, Calls calls) {
        if (!s_measuring) {
            calls();
            return;
        }
        glFinish();
        s_totals.issue[m_first ? Begin : Between] += since(m_mark);
        m_first = false;
        Clock::time_point t = Clock::now();
        calls();
        s_totals.issue[phase] += since(t);
        t = Clock::now();
        glFinish();
        s_totals.fill[phase] += since(t);
        if (phase != End) {
            GLint box[4];
            glGetIntegerv(GL_SCISSOR_BOX, box);
            const bool scissor = glIsEnabled(GL_SCISSOR_TEST);
            glEnable(GL_SCISSOR_TEST);
            glScissor(0, 0, 1, 1);
            t = Clock::now();
            calls();
            glFinish();
            const double repeat = since(t);
            s_totals.unfilled[phase] += repeat;
            s_totals.repeats += repeat;
            glScissor(box[0], box[1], box[2], box[3]);
            if (!scissor) glDisable(GL_SCISSOR_TEST);
            t = Clock::now();
            s_totals.fragments[phase] += count_fragments(calls);
            s_totals.repeats += since(t);
        }
        m_mark = Clock::now();
    }

    void draw_all() override {
        Phase phase = m_next <= Ambient ? Ambient : Lit;
        m_next = static_cast<Phase>(phase + 1);
        end_phase(phase, [this] { m_world->draw_all(); });
    }
    void build_shadows() override {
        m_next = VolumesIn;
        end_phase(Build, [this] { m_world->build_shadows(); });
    }
    void draw_shadows() override {
        Phase phase = m_next == VolumesIn ? VolumesIn : VolumesOut;
        m_next = static_cast<Phase>(phase + 1);
        end_phase(phase, [this] { m_world->draw_shadows(); });
    }

    // Every fragment the calls rasterise, with the depth and stencil tests
    // off and nothing written.
    template <class Calls>
    double count_fragments(Calls calls) {
        GLboolean colour[4], depth_write;
        GLint stencil_write = 0;
        glGetBooleanv(GL_COLOR_WRITEMASK, colour);
        glGetBooleanv(GL_DEPTH_WRITEMASK, &depth_write);
        glGetIntegerv(GL_STENCIL_WRITEMASK, &stencil_write);
        const bool depth_test = glIsEnabled(GL_DEPTH_TEST), stencil_test = glIsEnabled(GL_STENCIL_TEST);
        glColorMask(GL_FALSE, GL_FALSE, GL_FALSE, GL_FALSE);
        glDepthMask(GL_FALSE);
        glStencilMask(0);
        glDisable(GL_DEPTH_TEST);
        glDisable(GL_STENCIL_TEST);
        glBeginQuery(GL_SAMPLES_PASSED, m_query);
        calls();
        glEndQuery(GL_SAMPLES_PASSED);
        GLuint samples = 0;
        glGetQueryObjectuiv(m_query, GL_QUERY_RESULT, &samples);
        glColorMask(colour[0], colour[1], colour[2], colour[3]);
        glDepthMask(depth_write);
        glStencilMask(static_cast<GLuint>(stencil_write));
        if (depth_test) glEnable(GL_DEPTH_TEST);
        if (stencil_test) glEnable(GL_STENCIL_TEST);
        return samples;
    }

    GLuint m_query = 0;
    DynamicsWorld* m_world = nullptr;
    int m_detail = 0;
    Phase m_next = Begin;
    bool m_first = true;
    Clock::time_point m_mark;
};

TimedStage s_stage;

bool setup_stage(Tesk::Device3D& device, const LaunchOptions& options, GameScene& scene) {
    if (!setup_scene(device, options, scene)) return false;
    DynamicsWorld::instance()->set_stage(&s_stage);
    return true;
}

void play_stage(Tesk::Device3D& device, const LaunchOptions& options, GameScene& scene) {
    frame_bench::play_unpaced(device, options, scene, nullptr);
}

const GameStages Stages = {setup_stage, frame_bench::skip_intro, play_stage};

} // namespace

int main(int argc, char** argv) {
    const int frames = argc > 1 ? std::atoi(argv[1]) : 200;
    const char* detail = argc > 2 ? argv[2] : "full";
    const char* size = argc > 3 ? argv[3] : "640x480";
    LaunchOptions options;
    options.sound_driver = SoundNone;
    options.detail = std::strcmp(detail, "low") == 0      ? DetailLow
                     : std::strcmp(detail, "medium") == 0 ? DetailMedium
                                                          : DetailFull;
    options.width = 640;
    options.height = 480;
    if (std::strcmp(size, "1024x768") == 0) {
        options.width = 1024;
        options.height = 768;
    }
    run_game(options, new CountedDevice(WarmUpFrames + frames + 2), Stages);
    const Totals& t = s_totals;
    if (t.frames == 0) {
        std::printf("no frames measured (did the window open?)\n");
        return 1;
    }
    const double n = t.frames;
    std::printf("%s at %s, %d frames, ms per frame:\n", detail, size, t.frames);
    const double screen = static_cast<double>(options.width) * options.height;
    std::printf("%-26s %8s %8s %8s %10s %10s\n", "phase", "issue", "fill", "total", "no fill", "screens");
    for (int p = 0; p < Phases; p++) {
        if (t.issue[p] == 0 && t.fill[p] == 0) continue;
        std::printf("%-26s %8.3f %8.3f %8.3f %10.3f %10.2f\n", PhaseNames[p], t.issue[p] / n, t.fill[p] / n,
                    (t.issue[p] + t.fill[p]) / n, t.unfilled[p] / n, t.fragments[p] / n / screen);
    }
    std::printf("%-26s %26.3f\n", "world render, finished", (t.render - t.repeats) / n);
    std::printf("%-26s %26.3f\n", "rest of the frame", (t.frame - t.render) / n);
    std::printf("(the rest: three physics steps, the HUD and the buffer swap)\n");
    return 0;
}
