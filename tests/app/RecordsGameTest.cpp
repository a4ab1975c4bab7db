// The records through the real game loop: a round won by setting the car on
// each present in turn, then the record file, the win's words on the HUD, the
// best times while the next round waits and the ghost drawn in it; and in the
// next game the ghost read back from its file and G's choice kept.

#include <ode/ode.h>
#include <stdlib.h>

#include <cstdio>
#include <cstdlib>
#include <regex>
#include <string>

#include <gtest/gtest.h>

#include "app/records/GameRecords.h"
#include "app/viewer/Screenshot.h"
#include "sim/Car.h"
#include "sim/DynamicsWorld.h"
#include "sim/Present.h"
#include "sim/SceneCast.h"
#include "support/GameSession.h"
#include "support/NewCounter.h"

using namespace app_test;

namespace {

constexpr int Width = 640;
constexpr int Height = 480;
constexpr int FirstVisit = 50; // the car has settled by then
constexpr int VisitFrames = 5;
constexpr int LoudDifference = 40; // a pixel's summed channels, out of 765

// Sets the whole car (its chassis and wheels, joints and all) just above the
// present, at rest.
void set_car_on(Car& car, const Present& present) {
    const dReal* target = dBodyGetPosition(present.body());
    const dReal* chassis = dBodyGetPosition(car.chassis_body());
    const dReal shift[3] = {target[0] - chassis[0], target[1] + 1 - chassis[1], target[2] - chassis[2]};
    dBodyID bodies[1 + Car::Wheels] = {car.chassis_body()};
    for (int w = 0; w < Car::Wheels; w++) bodies[1 + w] = car.wheel_body(w);
    for (dBodyID b : bodies) {
        const dReal* p = dBodyGetPosition(b);
        dBodySetPosition(b, p[0] + shift[0], p[1] + shift[1], p[2] + shift[2]);
        dBodySetLinearVel(b, 0, 0, 0);
        dBodySetAngularVel(b, 0, 0, 0);
    }
}

std::string read_whole(const std::string& path) {
    std::string bytes;
    if (FILE* f = std::fopen(path.c_str(), "rb")) {
        char buffer[65536];
        size_t n;
        while ((n = std::fread(buffer, 1, sizeof buffer, f)) > 0) bytes.append(buffer, n);
        std::fclose(f);
    }
    return bytes;
}

// Around the car at its start, seen from the near camera, and clear of the
// HUD's lines (the status line and the prompt change on their own).
constexpr int CarLeft = 200, CarTop = 190, CarRight = 440, CarBottom = 330;

// The car's bodies where they are, to put them back later.
struct CarPlace {
    dReal position[1 + Car::Wheels][3];
    dQuaternion orientation[1 + Car::Wheels];
};

dBodyID car_body(Car& car, int part) { return part == 0 ? car.chassis_body() : car.wheel_body(part - 1); }

CarPlace place_of(Car& car) {
    CarPlace place;
    for (int part = 0; part <= Car::Wheels; part++) {
        const dReal* p = dBodyGetPosition(car_body(car, part));
        const dReal* q = dBodyGetQuaternion(car_body(car, part));
        for (int i = 0; i < 3; i++) place.position[part][i] = p[i];
        for (int i = 0; i < 4; i++) place.orientation[part][i] = q[i];
    }
    return place;
}

void put_back(Car& car, const CarPlace& place) {
    for (int part = 0; part <= Car::Wheels; part++) {
        dBodyID b = car_body(car, part);
        dBodySetPosition(b, place.position[part][0], place.position[part][1], place.position[part][2]);
        dBodySetQuaternion(b, place.orientation[part]);
        dBodySetLinearVel(b, 0, 0, 0);
        dBodySetAngularVel(b, 0, 0, 0);
    }
}

// Pixels there whose colour changed by more than a trace between two frames.
int changed_pixels(const FrameImage& a, const FrameImage& b) {
    int n = 0;
    for (int y = CarTop; y < CarBottom; y++)
        for (int x = CarLeft; x < CarRight; x++) {
            const uint8_t* p = a.pixel(x, y);
            const uint8_t* q = b.pixel(x, y);
            n += std::abs(p[0] - q[0]) + std::abs(p[1] - q[1]) + std::abs(p[2] - q[2]) > LoudDifference;
        }
    return n;
}

class RecordsGame : public ::testing::Test {
protected:
    void SetUp() override {
        std::string why;
        if (!game_display(&why)) GTEST_SKIP() << why;
        std::string pattern = testing::TempDir() + "frimble-records-game-XXXXXX";
        ASSERT_NE(mkdtemp(&pattern[0]), nullptr);
        m_home = pattern;
    }
    void TearDown() override {
        if (!m_home.empty()) std::system(("rm -rf '" + m_home + "'").c_str());
    }
    std::string folder() const { return m_home + "/frimble"; }

    std::string m_home;
};

} // namespace

TEST_F(RecordsGame, AWonRoundIsRecordedAndItsGhostDrivesTheNextRound) {
    Script s;
    s.data_home = m_home;
    s.detail = DetailFull;
    s.frames = 420;
    const int restart = 260, shown = 380;
    s.keys = {{KeySpace, 40, 40}, {KeyF5, restart, restart}, {KeyG, shown + 2, shown + 2}};
    FrameImage with_ghost, without_ghost, still_without;
    int won_at = -1, most = 0;
    CarPlace start;
    s.on_frame = [&](ScriptedDevice&, int frame) {
        DynamicsWorld* world = DynamicsWorld::instance();
        if (!world->player()) return; // the set-up's black frame
        Car& car = *static_cast<Car*>(world->player());
        // A restart leaves the car where it is: it goes back to the start
        // of the run, where the ghost will wait.
        if (frame == FirstVisit - 1) start = place_of(car);
        if (frame == restart + 1) put_back(car, start);
        const int visit = (frame - FirstVisit) / VisitFrames;
        if (frame < restart && frame >= FirstVisit && (frame - FirstVisit) % VisitFrames == 0 &&
            visit < ScenePresents) {
            set_car_on(car, *static_cast<Present*>(world->object(visit)));
        }
        if (won_at < 0 && frame > FirstVisit && presents_collected == presents_total) won_at = frame;
        if (presents_collected > most) most = presents_collected;
        // The next round waits, everything has settled again: the ghost
        // stands at the start of its run, where the car is.
        if (frame == shown) with_ghost = read_back_buffer(Width, Height);
        if (frame == shown + 4) without_ghost = read_back_buffer(Width, Height);
        if (frame == shown + 8) still_without = read_back_buffer(Width, Height);
    };
    GameRun run = run_script(s);
    ASSERT_EQ(run.result, 0);

    ASSERT_GT(won_at, 0) << "the car collected " << most << " presents";

    // The win's frame and the words beside "F5 to restart".
    const FrameRecord* win = nullptr;
    for (const FrameRecord& r : run.frames)
        if (!win && r.play.won) win = &r;
    ASSERT_NE(win, nullptr);
    EXPECT_TRUE(win->shows("WINNER!!1!"));
    EXPECT_TRUE(win->shows("new best time!"));
    EXPECT_TRUE(win->shows("1st of 1 best times"));
    const std::string shown_time = win->line("time: ").substr(6);

    // The record file holds the time as the HUD showed it.
    const std::string text = read_whole(folder() + "/best-times.txt");
    EXPECT_TRUE(std::regex_match(text, std::regex("frimble best times 1\n" + shown_time +
                                                  " [0-9]{4}-[0-9]{2}-[0-9]{2}T[0-9]{2}:[0-9]{2}:[0-9]{2}\n")))
        << text;

    // The next round waits: the best times, the one record first.
    const FrameRecord& waiting = run.at(shown);
    EXPECT_TRUE(waiting.shows("best times"));
    EXPECT_EQ(waiting.line("1. ").rfind("1. " + shown_time + "  ", 0), 0u) << waiting.line("1. ");
    EXPECT_FALSE(waiting.shows("new best time!"));
    EXPECT_EQ(run.at(shown + 2).status, "ghost off");

    // The ghost was drawn until G: the still scene changed where it stood,
    // and nowhere while nothing changed.
    EXPECT_GT(changed_pixels(with_ghost, without_ghost), 150);
    EXPECT_LT(changed_pixels(without_ghost, still_without), 20);

    // Its file: the whole run at 30 samples a second.
    GhostTrack ghost;
    const std::string bytes = read_whole(folder() + "/best-run.ghost");
    std::string problem;
    ASSERT_TRUE(ghost.read_file(bytes.data(), bytes.size(), ghost_scene_stamp(), problem)) << problem;
    EXPECT_NEAR(ghost.seconds(), win->play.final_time, 2.0f / GhostSampleRate);
    EXPECT_EQ(read_whole(folder() + "/ghost.txt"), "ghost off\n");

    // The next game: the ghost from its file, hidden as chosen until G.
    Script next;
    next.data_home = m_home;
    next.frames = 220;
    const int pressed = 200;
    next.keys = {{KeyG, pressed, pressed}};
    FrameImage hidden, drawn, drawn_later;
    long news = -1;
    next.on_frame = [&](ScriptedDevice&, int frame) {
        if (frame == pressed - 2) hidden = read_back_buffer(Width, Height);
        if (frame == pressed + 2) {
            drawn = read_back_buffer(Width, Height);
            start_counting_news();
        }
        if (frame == pressed + 10) {
            news = stop_counting_news();
            drawn_later = read_back_buffer(Width, Height);
        }
    };
    next.record = false; // the test's own record of each frame would allocate
    GameRun again = run_script(next);
    ASSERT_EQ(again.result, 0);
    EXPECT_GT(changed_pixels(hidden, drawn), 150);
    EXPECT_LT(changed_pixels(drawn, drawn_later), 20);
    EXPECT_EQ(news, 0) << "frames with a ghost allocate nothing";
    EXPECT_EQ(read_whole(folder() + "/ghost.txt"), "ghost on\n");
}
