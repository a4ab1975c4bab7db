#pragma once

// The play rules: pause and resume, the win, the restart and its messages.
// Pure state driven by the times it is given, so it runs without a device.

#include "app/ClockTime.h"

struct PlayState {
    bool paused = true;
    ClockTime start;       // of the attempt, moved on by every finished pause
    ClockTime now;         // the timer's latest reading
    ClockTime pause_start; // of the pause in force
    bool won = false;
    float final_time = 0; // seconds; 1000000 after a restart until the next win
    int wins = 0;
};

// The attempt is this old (seconds) before F5 restarts it.
constexpr float RestartGuard = 2.0f;
constexpr float NoFinalTime = 1000000.0f;

// Which tilt message the last restart without a win showed: process-wide,
// never reset, so the messages go round across attempts.
extern int tilt_index;

// A fresh play phase at time t: no wins yet, waiting for Space.
void begin_play(PlayState& play, const ClockTime& t);

void pause_play(PlayState& play, const ClockTime& t);
// The pause's length is added to start and now, so it does not count.
void resume_play(PlayState& play, const ClockTime& t);
void toggle_pause(PlayState& play, const ClockTime& t);

// F5 at time t: null when the attempt is 2 seconds old or less; otherwise the
// attempt restarts (waiting for Space) and the status message is returned.
// The caller clears the presents and resets the world.
const char* restart_play(PlayState& play, const ClockTime& t);

// The win test of a running frame: true on the frame the last present makes
// a win of the attempt.
bool check_win(PlayState& play, const ClockTime& t, int collected, int total);

// The seconds the HUD shows after "time: " at time t.
float shown_time(const PlayState& play, const ClockTime& t);
