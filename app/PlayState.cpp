// Pause, resume, win and restart on the play state, with the tilt messages.

#include "app/PlayState.h"

namespace {
const char* const TiltTexts[3] = {
    "RESET TILT!! TILT. (restarting)",
    "Having trouble? restarting.",
    "wetware issue detected. restarting.",
};
const char* const AgainText = "collect them all.. again";
} // namespace

int tilt_index = 0;

void begin_play(PlayState& play, const ClockTime& t) {
    play.start = t;
    play.now = t;
    play.won = false;
    play.final_time = 0;
    play.wins = 0;
    // Paused from t, with start also at t, so the first resume moves start to its own time and the
    // timer begins at 0.
    pause_play(play, t);
}

void pause_play(PlayState& play, const ClockTime& t) {
    play.pause_start = t;
    play.paused = true;
}

void resume_play(PlayState& play, const ClockTime& t) {
    ClockTime d = clock_difference(t, play.pause_start);
    // Started at 10, paused at 15, resumed at 20: start becomes 15, so at 22 the timer shows 7.
    play.start = clock_sum(play.start, d);
    play.now = clock_sum(play.now, d);
    play.paused = false;
}

void toggle_pause(PlayState& play, const ClockTime& t) {
    if (play.paused)
        resume_play(play, t);
    else
        pause_play(play, t);
}

const char* restart_play(PlayState& play, const ClockTime& t) {
    play.now = t;
    // start becomes t below, so a held key restarts again only after more than 2 further seconds.
    if (!(seconds_between(play.now, play.start) > RestartGuard)) return nullptr;
    const char* message = AgainText;
    if (!play.won) {
        // Advanced before use, so the first message shown is TiltTexts[1].
        tilt_index = (tilt_index + 1) % 3;
        message = TiltTexts[tilt_index];
    }
    play.final_time = NoFinalTime;
    play.won = false;
    play.start = t;
    play.now = t;
    pause_play(play, t);
    return message;
}

bool check_win(PlayState& play, const ClockTime& t, int collected, int total) {
    // The won test keeps one win from being counted again on later frames.
    if (play.paused || play.won || collected != total) return false;
    play.won = true;
    play.now = t;
    play.final_time = seconds_between(play.now, play.start);
    play.wins += 1;
    return true;
}

float shown_time(const PlayState& play, const ClockTime& t) {
    // A won attempt keeps showing its winning time.
    if (play.won) return play.final_time;
    return seconds_between(t, play.start);
}
