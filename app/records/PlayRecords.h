#pragma once

// The records' part of the play phase: the run recorded as it is driven, the
// win written down, the best times and the win's place on the HUD, and the
// ghost of the best run drawn after the scene.

#include "app/ClockTime.h"
#include "app/records/GameRecords.h"
#include "app/records/GhostTrack.h"

class Car;
struct HudFrame;
struct HudState;
struct PlayState;
namespace Tesk {
class Device3D;
}

constexpr int BestTimesShown = 5;
constexpr float GhostAlpha = 0.4f;

// The seconds into the round at time now: stopped while paused, the final
// time once won.
float round_seconds(const PlayState& play, const ClockTime& now);

class PlayRecords {
public:
    explicit PlayRecords(GameRecords& records) : m_records(records) {}

    // A fresh round waiting for Space: at the start and after every restart.
    void begin_round();
    // Once a frame after the win test: the car's pose into the run, and on
    // the frame of a win (won_now) the record and perhaps the ghost saved.
    void frame(const PlayState& play, const ClockTime& now, const Car* car, bool won_now);
    // G: the ghost shown or hidden, the choice kept; a word on the status line.
    void toggle_ghost(HudState& hud);

    // The best times while the round waits for Space (unless the help page
    // is up), the win's place after a win; after the HUD's own lines.
    void add_hud_lines(const PlayState& play, const HudState& hud, HudFrame& out) const;

    // The ghost at the round's time over the finished scene: a depth-only
    // pass, then colour at alpha 0.4 without depth writes, lit as the scene
    // is at that detail. Leaves the state the text drawing starts from.
    void draw_ghost(Tesk::Device3D& device, int detail, const float light[3], Car& car, const PlayState& play,
                    const ClockTime& now) const;

    bool ghost_visible() const { return m_records.ghost_on() && m_records.has_ghost(); }
    const GhostTrack& run() const { return m_run; }
    int last_place() const { return m_place; }

private:
    GameRecords& m_records;
    GhostTrack m_run;
    bool m_begun = false; // Space has started the round
    int m_place = -1;     // of the round's win; -1 before it
    bool m_newBest = false;
};

// The car's parts as a ghost pose.
void car_pose(const Car& car, GhostPose& out);
