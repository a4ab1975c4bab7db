// The run's recording, the win's record, the best times on the HUD and the ghost's drawing pass.

#include "app/records/PlayRecords.h"

#include <GL/gl.h>

#include <cmath>
#include <cstdio>
#include <cstring>

#include "app/Hud.h"
#include "app/LaunchOptions.h"
#include "app/PlayState.h"
#include "app/ScenePasses.h"
#include "sim/Car.h"
#include "tesk/Device.h"
#include "tesk/RenderStates.h"

static_assert(GhostParts == Car::Parts, "a ghost sample holds every part of the car");

namespace {

// The best-times panel: right of the middle, below the status line and above
// the wins, clear of every line the HUD itself draws while a round waits.
constexpr float PanelX = 300;
constexpr float PanelY = 64;
constexpr float PanelStep = 20;
constexpr float PanelScale = 0.5f;
// The win's words: "new best time!" left of "F5 to restart" on its row, the
// place just under it, above "F1 - Help".
constexpr float NewBestX = 252;
constexpr float NewBestY = 407;
constexpr float PlaceX = 400;
constexpr float PlaceY = 428;
constexpr float WinScale = 0.5f;
constexpr int GhostMessageFrames = 128;

// Plain pale blue, unlike anything in the room, the car least of all.
const float GhostColour[4] = {0.55f, 0.75f, 1.0f, GhostAlpha};
constexpr bool GhostTextured = false;
const float SceneAmbient[4] = {0.3f, 0.3f, 0.3f, 1};

const char* ordinal_suffix(int n) {
    if (n % 100 >= 11 && n % 100 <= 13) return "th";
    if (n % 10 == 1) return "st";
    if (n % 10 == 2) return "nd";
    if (n % 10 == 3) return "rd";
    return "th";
}

} // namespace

float round_seconds(const PlayState& play, const ClockTime& now) {
    if (play.won) return play.final_time;
    if (play.paused) return seconds_between(play.pause_start, play.start);
    return seconds_between(now, play.start);
}

void car_pose(const Car& car, GhostPose& out) {
    for (int part = 0; part < GhostParts; part++) {
        std::memcpy(out.position[part], car.part_position(part), sizeof out.position[part]);
        std::memcpy(out.orientation[part], car.part_orientation(part), sizeof out.orientation[part]);
    }
}

void PlayRecords::begin_round() {
    m_run.clear();
    m_begun = false;
    m_place = -1;
    m_newBest = false;
}

void PlayRecords::frame(const PlayState& play, const ClockTime& now, const Car* car, bool won_now) {
    if (!play.paused) m_begun = true;
    if (car && m_place < 0) {
        GhostPose pose;
        car_pose(*car, pose);
        if (!m_begun) {
            // Until Space the run starts wherever the car has come to rest.
            m_run.clear();
            m_run.append(pose);
        } else {
            const float samples = std::floor(round_seconds(play, now) * GhostSampleRate);
            while (!m_run.full() && static_cast<float>(m_run.count()) <= samples) m_run.append(pose);
        }
    }
    if (!won_now) return;
    char date[DateLength + 1];
    local_date_time(date);
    m_place = m_records.add_win(play.final_time, date, m_run);
    m_newBest = m_place == 1;
}

void PlayRecords::toggle_ghost(HudState& hud) {
    m_records.set_ghost_on(!m_records.ghost_on());
    set_status(hud, m_records.ghost_on() ? "ghost on" : "ghost off", GhostMessageFrames);
}

void PlayRecords::add_hud_lines(const PlayState& play, const HudState& hud, HudFrame& out) const {
    const BestTimes& best = m_records.best();
    if (!m_begun && play.paused && !hud.help && best.count > 0) {
        HudLine& title = add_hud_line(out, PanelX, PanelY, PanelScale);
        std::snprintf(title.text, sizeof title.text, "best times");
        const int shown = best.count < BestTimesShown ? best.count : BestTimesShown;
        for (int i = 0; i < shown; i++) {
            const BestTime& r = best.records[i];
            // The date as it is in the file, with a blank for the T and without the seconds.
            HudLine& line = add_hud_line(out, PanelX, PanelY + PanelStep * static_cast<float>(i + 1), PanelScale);
            std::snprintf(line.text, sizeof line.text, "%d. %ld.%02ld  %.10s %.5s", i + 1, r.centiseconds / 100,
                          r.centiseconds % 100, r.date, r.date + 11);
        }
    }
    if (play.won && m_place >= 0) {
        if (m_newBest) {
            HudLine& best_line = add_hud_line(out, NewBestX, NewBestY, WinScale);
            std::snprintf(best_line.text, sizeof best_line.text, "new best time!");
        }
        HudLine& line = add_hud_line(out, PlaceX, PlaceY, WinScale);
        if (m_place == 0)
            std::snprintf(line.text, sizeof line.text, "not in the best %d", BestTimesKept);
        else
            std::snprintf(line.text, sizeof line.text, "%d%s of %d best times", m_place, ordinal_suffix(m_place),
                          best.count);
    }
}

void PlayRecords::draw_ghost(Tesk::Device3D& device, int detail, const float light[3], Car& car, const PlayState& play,
                             const ClockTime& now) const {
    if (!ghost_visible()) return;
    GhostPose pose;
    m_records.ghost().pose_at(round_seconds(play, now), pose);
    Tesk::DepthTestState* depth = device.depth_test_state();
    Tesk::BlendState* blend = device.blend_state();

    // Its nearest surfaces only: the depth first, then the colour where it is.
    depth->enable(true);
    depth->set_function(Tesk::CompareLess);
    depth->set_write(true);
    glColorMask(GL_FALSE, GL_FALSE, GL_FALSE, GL_FALSE);
    car.draw_parts(pose.position, pose.orientation, GhostColour, GhostTextured);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);

    const bool lit = detail == DetailMedium || detail == DetailFull;
    if (lit) {
        glEnable(GL_LIGHTING);
        glLightModelfv(GL_LIGHT_MODEL_AMBIENT, SceneAmbient);
        set_light(light);
        glEnable(GL_LIGHT0);
        glEnable(GL_COLOR_MATERIAL);
    }
    depth->set_write(false);
    depth->set_function(Tesk::CompareLessEqual);
    blend->enable(true);
    blend->set_function(0, Tesk::BlendSrcAlpha, Tesk::BlendOneMinusSrcAlpha);
    car.draw_parts(pose.position, pose.orientation, GhostColour, GhostTextured);

    blend->enable(false);
    depth->set_function(Tesk::CompareLess);
    depth->set_write(true);
    if (lit) {
        glDisable(GL_COLOR_MATERIAL);
        glDisable(GL_LIGHT0);
        glDisable(GL_LIGHTING);
    }
}
