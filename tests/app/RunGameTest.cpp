#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "app/ErrorText.h"
#include "app/GameScene.h"
#include "app/RunGame.h"
#include "mirel/core/Error.h"
#include "tesk/Device.h"

namespace {

// Records every call the run sequence makes, and fails where it is told to.
class RecordingDevice : public Tesk::Device3D {
public:
    RecordingDevice(std::vector<std::string>& log, Tesk::Status modeStatus, Tesk::Status openStatus, int frames)
        : m_log(log), m_modeStatus(modeStatus), m_openStatus(openStatus), m_frames(frames) {}
    ~RecordingDevice() override { m_log.push_back("destroy"); }

    Tesk::Status mode(int width, int height, bool fullscreen, int depth) override {
        m_log.push_back("mode " + std::to_string(width) + "x" + std::to_string(height) + "x" + std::to_string(depth) +
                        (fullscreen ? " fs" : ""));
        m_stencilBits = 0;
        return m_modeStatus;
    }
    Tesk::Status open() override {
        m_log.push_back("open stencil " + std::to_string(m_stencilBits) + " title " + (title() ? title() : ""));
        return m_openStatus;
    }
    void close() override { m_log.push_back("close"); }
    bool running() override { return m_frames-- > 0; }
    Tesk::Status update() override {
        m_log.push_back("update");
        return Tesk::Ok;
    }
    bool key_down(int) override { return false; }
    int mouse_x() override { return 0; }
    int mouse_y() override { return 0; }
    int mouse_buttons() override { return 0; }
    void clear_color(float, float, float, float) override {}
    void clear_depth(float) override {}
    void clear_stencil(int) override {}
    void clear(int) override {}
    void set_vertex_buffer(Tesk::VertexBuffer*) override {}
    void reset_vertex_buffer() override {}
    void default_attributes() override {}
    void draw(int, int, int) override {}
    Tesk::VertexBuffer* create_vertex_buffer(const Tesk::VertexFormat&, int) override { return nullptr; }
    Tesk::IndexBuffer* create_index_buffer(int, int) override { return nullptr; }
    Tesk::Texture* create_texture(int, int, int, int) override { return nullptr; }
    Tesk::Projection* create_projection() override { return nullptr; }
    Tesk::Transform* create_transform() override { return nullptr; }
    Tesk::DepthTestState* depth_test_state() override { return nullptr; }
    Tesk::AlphaTestState* alpha_test_state() override { return nullptr; }
    Tesk::StencilState* stencil_state() override { return nullptr; }
    Tesk::BlendState* blend_state() override { return nullptr; }
    Tesk::FogState* fog_state() override { return nullptr; }
    Tesk::MaterialState* material_state() override { return nullptr; }
    Tesk::CullState* cull_state() override { return nullptr; }
    Tesk::TextureState* texture_state() override { return nullptr; }
    void* reserved3() override { return nullptr; }
    void* reserved4() override { return nullptr; }

private:
    std::vector<std::string>& m_log;
    Tesk::Status m_modeStatus;
    Tesk::Status m_openStatus;
    int m_frames;
};

using Log = std::vector<std::string>;

// Stages that record their calls and do what the test says.
struct StagePlan {
    bool setup_ok = true;
    bool intro_ok = true;
    const char* play_error = nullptr;
};
Log* s_log = nullptr;
StagePlan s_plan;

bool record_setup(Tesk::Device3D&, const LaunchOptions&, GameScene&) {
    s_log->push_back("setup");
    return s_plan.setup_ok;
}
bool record_intro(Tesk::Device3D&, GameScene&) {
    s_log->push_back("intro");
    return s_plan.intro_ok;
}
void record_play(Tesk::Device3D& device, const LaunchOptions&, GameScene&) {
    s_log->push_back("play");
    while (device.running()) device.update();
    if (s_plan.play_error) throw mirel::BaseError(s_plan.play_error);
}
const GameStages RecordingStages = {record_setup, record_intro, record_play};

struct RunResult {
    int result;
    Log log;
    std::string error;
};

RunResult run(const LaunchOptions& options, Tesk::Status modeStatus, Tesk::Status openStatus, int frames,
              StagePlan plan = StagePlan()) {
    RunResult r;
    s_log = &r.log;
    s_plan = plan;
    int before = error_text.position();
    r.result = run_game(options, new RecordingDevice(r.log, modeStatus, openStatus, frames), RecordingStages);
    r.error = last_error().substr(static_cast<size_t>(before));
    return r;
}

} // namespace

TEST(RunGame, NormalRunOpensSetsUpPlaysAndTearsDownInOrder) {
    LaunchOptions options;
    options.width = 800;
    options.height = 600;
    RunResult r = run(options, Tesk::Ok, Tesk::Ok, 2);
    EXPECT_EQ(r.result, 0);
    EXPECT_EQ(r.log, (Log{"mode 800x600x32", "open stencil 8 title frimble by brask", "setup", "intro", "play",
                          "update", "update", "close", "destroy"}));
    EXPECT_EQ(r.error, "");
}

TEST(RunGame, StencilOnlyAtFullDetail) {
    for (DetailLevel detail : {DetailLow, DetailMedium}) {
        LaunchOptions options;
        options.detail = detail;
        options.fullscreen = true;
        options.depth = 16;
        RunResult r = run(options, Tesk::Ok, Tesk::Ok, 0);
        EXPECT_EQ(r.log, (Log{"mode 640x480x16 fs", "open stencil 0 title frimble by brask", "setup", "intro", "play",
                              "close", "destroy"}));
    }
}

TEST(RunGame, DeviceFailuresAreReportedWithTheEngineMessage) {
    struct Case {
        Tesk::Status modeStatus, openStatus;
        Log log;
        const char* error;
    };
    const Case cases[] = {
        {Tesk::WindowTooLarge,
         Tesk::Ok,
         {"mode 640x480x32", "destroy"},
         "Couldn't set up rendering device: The display window will not fit on the screen"},
        {Tesk::Ok,
         Tesk::NoDisplay,
         {"mode 640x480x32", "open stencil 8 title frimble by brask", "destroy"},
         "Couldn't set up rendering device: Unable to access the display"},
        {Tesk::Ok,
         99,
         {"mode 640x480x32", "open stencil 8 title frimble by brask", "destroy"},
         "Couldn't set up rendering device: A mysterious error occurred"},
    };
    for (const Case& c : cases) {
        RunResult r = run(LaunchOptions(), c.modeStatus, c.openStatus, 5);
        EXPECT_EQ(r.result, -1);
        EXPECT_EQ(r.log, c.log);
        EXPECT_EQ(r.error, c.error);
    }
}

// The set-up has printed its own report: the error text stays empty.
TEST(RunGame, AFailedSetUpClosesTheDeviceAndSkipsIntroAndPlay) {
    StagePlan plan;
    plan.setup_ok = false;
    RunResult r = run(LaunchOptions(), Tesk::Ok, Tesk::Ok, 5, plan);
    EXPECT_EQ(r.result, -1);
    EXPECT_EQ(r.log, (Log{"mode 640x480x32", "open stencil 8 title frimble by brask", "setup", "close", "destroy"}));
    EXPECT_EQ(r.error, "");
}

TEST(RunGame, ClosingTheWindowDuringTheIntroSkipsPlay) {
    StagePlan plan;
    plan.intro_ok = false;
    RunResult r = run(LaunchOptions(), Tesk::Ok, Tesk::Ok, 5, plan);
    EXPECT_EQ(r.result, 0);
    EXPECT_EQ(r.log,
              (Log{"mode 640x480x32", "open stencil 8 title frimble by brask", "setup", "intro", "close", "destroy"}));
}

// Such an error goes on to the entry, but the device is closed first: a
// full-screen game must not leave the screen in its video mode.
TEST(RunGame, AnErrorEscapingThePlayPhaseStillTearsDown) {
    Log log;
    s_log = &log;
    s_plan = StagePlan();
    s_plan.play_error = "Out of data";
    try {
        run_game(LaunchOptions(), new RecordingDevice(log, Tesk::Ok, Tesk::Ok, 1), RecordingStages);
        ADD_FAILURE() << "the error did not reach the caller";
    } catch (const mirel::BaseError& error) {
        EXPECT_STREQ(error.message(), "Out of data");
    }
    EXPECT_EQ(log, (Log{"mode 640x480x32", "open stencil 8 title frimble by brask", "setup", "intro", "play", "update",
                        "close", "destroy"}));
}
