// The game's frames on the real OpenGL device, unpaced: milliseconds per play
// frame at each detail level and window size, the time from start to the
// first intro frame, and the operator new calls per play frame once play
// runs, ODE's apart from the rest; then full detail again with ten best
// times in the data folder, the ghost hidden and shown, and the time reading
// those takes. The runs use data folders of their own (XDG_DATA_HOME), empty
// but for those cases, so no record or ghost of the user's shows up.
// Run from the build directory (it reads data.zip there) under an X server
// whose screen is larger than the largest window (1280x1024 will do):
//
//   cd build && ./bench/app/bench_frames [frames [detail [size]]]
//
// detail (low, medium or full) and size (640x480 or 1024x768) pick one row or
// column of the table; scripts/bench-frames runs it the way players' machines
// without a graphics card do and sums up several runs.

#include <link.h>
#include <stdlib.h>

#include <algorithm>
#include <chrono>
#include <ctime>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "app/GameScene.h"
#include "app/Hud.h"
#include "app/Intro.h"
#include "app/PlayGame.h"
#include "app/RunGame.h"
#include "app/records/GameRecords.h"
#include "app/records/PlayRecords.h"
#include "bench/app/FrameRun.h"
#include "tesk/gl/GLDevice.h"
#include "tesk/x11/GLXPlatform.h"
#include "tests/support/CountingNew.h"

// Xlib's few calls declared here: its header's Font and Status would clash
// with the game's own names.
struct _XDisplay;
extern "C" {
_XDisplay* XOpenDisplay(const char* name);
int XCloseDisplay(_XDisplay* display);
int XDefaultScreen(_XDisplay* display);
int XDisplayWidth(_XDisplay* display, int screen);
int XDisplayHeight(_XDisplay* display, int screen);
}

namespace {

using Clock = std::chrono::steady_clock;

using frame_bench::WarmUpFrames;

// Notes when the first two frames were shown.
class CountedDevice : public frame_bench::CountedDevice {
public:
    using frame_bench::CountedDevice::CountedDevice;

    // When the set-up's black frame and the first intro frame were shown.
    static Clock::time_point s_shown[2];

private:
    void shown(int frame) override {
        if (frame <= 2) s_shown[frame - 1] = Clock::now();
    }
};
Clock::time_point CountedDevice::s_shown[2];

struct Measure : PlayObserver {
    int frame = 0;
    int measured = 0;
    Clock::time_point start;
    long news_at_start = 0;
    long ode_news_at_start = 0;
    double seconds = 0;
    std::clock_t cpu_start = 0;
    double cpu_seconds = 0; // the process's, all its threads (the driver's too)
    long news = 0;
    long ode_news = 0;
    void play_frame(const PlayState&, const HudState&, const HudFrame&) override {
        frame++;
        if (frame == WarmUpFrames) {
            start = Clock::now();
            cpu_start = std::clock();
            news_at_start = counting_new::news();
            ode_news_at_start = counting_new::apart_news();
        }
        if (frame > WarmUpFrames) {
            measured++;
            seconds = std::chrono::duration<double>(Clock::now() - start).count();
            cpu_seconds = static_cast<double>(std::clock() - cpu_start) / CLOCKS_PER_SEC;
            news = counting_new::news() - news_at_start;
            ode_news = counting_new::apart_news() - ode_news_at_start;
        }
    }
};

Measure s_measure;

bool setup_stage(Tesk::Device3D& device, const LaunchOptions& options, GameScene& scene) {
    return setup_scene(device, options, scene);
}

void play_stage(Tesk::Device3D& device, const LaunchOptions& options, GameScene& scene) {
    frame_bench::play_unpaced(device, options, scene, &s_measure);
}

// The intro until the device stops it, then no play.
bool timed_intro_stage(Tesk::Device3D& device, GameScene& scene) {
    run_intro(device, scene.font, scene.intro, 0);
    return false;
}

const GameStages PlayStages = {setup_stage, frame_bench::skip_intro, play_stage};
const GameStages IntroStages = {setup_stage, timed_intro_stage, play_stage};

// ODE's code, whose operator new calls are counted apart from everything
// else's (the driver's included): its hash space collides into fresh vectors.
int find_ode(dl_phdr_info* info, size_t, void*) {
    if (!info->dlpi_name || !std::strstr(info->dlpi_name, "libode")) return 0;
    for (int i = 0; i < info->dlpi_phnum; i++) {
        const ElfW(Phdr)& h = info->dlpi_phdr[i];
        if (h.p_type != PT_LOAD || !(h.p_flags & PF_X)) continue;
        const uintptr_t start = info->dlpi_addr + h.p_vaddr;
        counting_new::count_apart(start, start + h.p_memsz);
    }
    return 1;
}

// The X screen's size, or 0 x 0 without a display.
void screen_size(int* width, int* height) {
    *width = *height = 0;
    _XDisplay* display = XOpenDisplay(nullptr);
    if (!display) return;
    *width = XDisplayWidth(display, XDefaultScreen(display));
    *height = XDisplayHeight(display, XDefaultScreen(display));
    XCloseDisplay(display);
}

constexpr int GhostBenchSeconds = GhostMaxSeconds; // the longest ghost there can be
constexpr int StartReadings = 20;

// A data folder of the bench's own in the system's temporary folder.
std::string make_data_home() {
    char pattern[] = "/tmp/frimble-bench-XXXXXX";
    return mkdtemp(pattern) ? std::string(pattern) : std::string();
}

// Ten best times and a ten-minute ghost that stands a little ahead of the car
// at its start, in view of the near camera, and creeps on.
void write_records(const std::string& home) {
    GameRecords records(home + "/frimble", stderr);
    GhostTrack run;
    for (int i = 0; i + 1 < GhostMaxSamples; i++) { // one short of full: a whole run
        const float ahead = 6.0f + static_cast<float>(i) * 0.001f;
        GhostPose pose = {};
        const float chassis[3] = {48 + ahead, 0.8f, 58};
        const float wheels[4][3] = {
            {-0.9f, -0.4f, 0.7f}, {-0.9f, -0.4f, -0.7f}, {0.9f, -0.4f, 0.7f}, {0.9f, -0.4f, -0.7f}};
        for (int k = 0; k < 3; k++) pose.position[0][k] = chassis[k];
        pose.orientation[0][0] = 1;
        for (int w = 0; w < 4; w++) {
            for (int k = 0; k < 3; k++) pose.position[1 + w][k] = chassis[k] + wheels[w][k];
            pose.orientation[1 + w][0] = 0.7071068f; // a quarter about x, as the wheels hang
            pose.orientation[1 + w][1] = 0.7071068f;
        }
        run.append(pose);
    }
    for (int i = 0; i < BestTimesKept; i++) {
        char date[24];
        std::snprintf(date, sizeof date, "2026-12-%02dT18:05:00", i + 1);
        records.add_win(GhostBenchSeconds - 0.5f + static_cast<float>(i), date, run);
    }
}

// Reading the records and the ghost as the play phase does at its start, and
// taking the buffers of the ghost and of the run to record.
double records_start_ms(const std::string& home) {
    double total = 0;
    for (int i = 0; i < StartReadings; i++) {
        const Clock::time_point t = Clock::now();
        GameRecords records(home + "/frimble", stderr);
        records.load();
        PlayRecords round(records); // and the buffer the round records into
        total += std::chrono::duration<double>(Clock::now() - t).count();
        if (!records.has_ghost() || records.best().count != BestTimesKept) std::fprintf(stderr, "no records read\n");
    }
    return 1000.0 * total / StartReadings;
}

void remove_folder(const std::string& home) {
    if (home.empty()) return;
    std::string command = "rm -rf '" + home + "'";
    if (std::system(command.c_str()) != 0) std::fprintf(stderr, "could not remove %s\n", home.c_str());
}

} // namespace

int main(int argc, char** argv) {
    dl_iterate_phdr(find_ode, nullptr);
    const Clock::time_point start = Clock::now();
    const std::string empty_home = make_data_home();
    setenv("XDG_DATA_HOME", empty_home.c_str(), 1);
    const int frames = argc > 1 ? std::atoi(argv[1]) : 300;
    const char* only_detail = argc > 2 ? argv[2] : nullptr;
    const char* only_size = argc > 3 ? argv[3] : nullptr;
    LaunchOptions options;
    options.sound_driver = SoundNone;

    // The device, the whole set-up and one intro frame.
    run_game(options, new CountedDevice(2), IntroStages);
    auto seconds = [&](Clock::time_point t) { return std::chrono::duration<double>(t - start).count(); };
    std::printf("start to the set-up's black frame: %.3f s, to the first intro frame: %.3f s\n",
                seconds(CountedDevice::s_shown[0]), seconds(CountedDevice::s_shown[1]));

    std::printf("%-8s %-10s %10s %8s %12s %12s\n", "detail", "size", "ms/frame", "fps", "news/frame", "ODE's news");
    const char* names[] = {"low", "medium", "full"};
    const int sizes[][2] = {{640, 480}, {1024, 768}};
    for (const auto& size : sizes) {
        char dims[16];
        std::snprintf(dims, sizeof dims, "%dx%d", size[0], size[1]);
        if (only_size && std::strcmp(only_size, dims) != 0) continue;
        for (int detail = DetailLow; detail <= DetailFull; detail++) {
            if (only_detail && std::strcmp(only_detail, names[detail]) != 0) continue;
            options.detail = static_cast<DetailLevel>(detail);
            options.width = static_cast<uint32_t>(size[0]);
            options.height = static_cast<uint32_t>(size[1]);
            s_measure = Measure();
            run_game(options, new CountedDevice(WarmUpFrames + frames + 1), PlayStages);
            if (s_measure.measured == 0) {
                // Most often the window does not fit on the screen.
                int screen_w = 0, screen_h = 0;
                screen_size(&screen_w, &screen_h);
                if (screen_w <= size[0] + GLTesk::GLXPlatform::WindowMargin ||
                    screen_h <= size[1] + GLTesk::GLXPlatform::WindowMargin)
                    std::printf("%-8s %-10s %10s   no play: the window does not fit on the %dx%d X screen (one of "
                                "1280x1024 takes it, such as Xvfb -screen 0 1280x1024x24)\n",
                                names[detail], dims, "-", screen_w, screen_h);
                else
                    std::printf("%-8s %-10s %10s   no play: the game stopped before it (its message is on "
                                "standard error)\n",
                                names[detail], dims, "-");
                continue;
            }
            double ms = 1000.0 * s_measure.seconds / s_measure.measured;
            std::printf("%-8s %-10s %10.2f %8.1f %12.2f %12.2f\n", names[detail], dims, ms, 1000.0 / ms,
                        static_cast<double>(s_measure.news) / s_measure.measured,
                        static_cast<double>(s_measure.ode_news) / s_measure.measured);
        }
    }

    // Full detail with no records, with the best times and the ghost hidden,
    // and with both, in turns: the ghost's own cost is the last against the
    // second, whose panel of best times it shares.
    const std::string records_home = make_data_home();
    write_records(records_home);
    const std::string hidden_home = make_data_home();
    write_records(hidden_home);
    GameRecords(hidden_home + "/frimble", stderr).set_ghost_on(false);
    options.detail = DetailFull;
    options.width = 640;
    options.height = 480;
    constexpr int Cases = 3;
    const char* cases[Cases] = {"full, no records", "full, ghost hidden", "full, ghost"};
    const std::string* homes[Cases] = {&empty_home, &hidden_home, &records_home};
    // The machine's load drifts: the cases take turns, and each turn's
    // ratio counts, the median of them reported, in wall-clock time and in
    // the processor time the process took (less moved by other programs).
    constexpr int Turns = 7;
    double wall_ratios[Turns], cpu_ratios[Turns], all_ratios[Turns];
    for (int turn = 0; turn < Turns; turn++) {
        double wall[Cases], cpu[Cases];
        for (int c = 0; c < Cases; c++) {
            setenv("XDG_DATA_HOME", homes[c]->c_str(), 1);
            s_measure = Measure();
            run_game(options, new CountedDevice(WarmUpFrames + frames + 1), PlayStages);
            wall[c] = 1000.0 * s_measure.seconds / s_measure.measured;
            cpu[c] = 1000.0 * s_measure.cpu_seconds / s_measure.measured;
            std::printf("%-16s 640x480 %10.2f ms/frame %10.2f cpu ms/frame %8.2f news/frame\n", cases[c], wall[c],
                        cpu[c], static_cast<double>(s_measure.news) / s_measure.measured);
        }
        wall_ratios[turn] = wall[2] / wall[1];
        cpu_ratios[turn] = cpu[2] / cpu[1];
        all_ratios[turn] = wall[2] / wall[0];
    }
    std::sort(wall_ratios, wall_ratios + Turns);
    std::sort(cpu_ratios, cpu_ratios + Turns);
    std::sort(all_ratios, all_ratios + Turns);
    std::printf("the ghost's cost at full detail, median of %d turns: %+.1f %% wall clock (%+.1f to %+.1f %%), "
                "%+.1f %% processor time (%+.1f to %+.1f %%)\n",
                Turns, 100.0 * (wall_ratios[Turns / 2] - 1), 100.0 * (wall_ratios[0] - 1),
                100.0 * (wall_ratios[Turns - 1] - 1), 100.0 * (cpu_ratios[Turns / 2] - 1), 100.0 * (cpu_ratios[0] - 1),
                100.0 * (cpu_ratios[Turns - 1] - 1));
    std::printf("the best times and the ghost together against no records, median: %+.1f %% wall clock\n",
                100.0 * (all_ratios[Turns / 2] - 1));
    std::printf("reading ten best times and a %d-second ghost: %.3f ms\n", GhostBenchSeconds,
                records_start_ms(records_home));
    remove_folder(records_home);
    remove_folder(hidden_home);
    remove_folder(empty_home);
    return 0;
}
