#pragma once

// The heads-up display of the play phase: the status line with its timed
// messages and random remarks, the timer, the presents, the winner banner and
// the help page. Laid out into a list of strings first, then drawn.

#include "app/ClockTime.h"

struct Font;
struct PlayState;

constexpr int StatusLength = 63; // characters kept of a status message

struct HudState {
    int frame = 0; // HUD calls so far
    int win_clock = 0;
    int win_end = 0;
    bool winner_shown = false;
    int status_clock = 0;
    int status_end = 128;
    float time = 0; // seconds shown after "time: "
    char status_text[StatusLength + 1] = {};
    bool help = false;
};

// What the HUD reads besides the play state.
struct HudInputs {
    ClockTime now;
    int presents_collected = 0;
    int presents_total = 0;
};

// One string of a HUD frame, in the 640 x 480 text space.
struct HudLine {
    char text[64];
    float x, y;
    float scale;
    float alpha;
    bool on_panel; // drawn over the help page's dark panel
};

struct HudFrame {
    static constexpr int MaxLines = 24;
    HudLine lines[MaxLines];
    int count = 0;
};

// Adds a line and returns it for formatting into. A frame has at most
// MaxLines lines; should that grow past the table, the last line is reused
// rather than written beyond it.
HudLine& add_hud_line(HudFrame& out, float x, float y, float scale, float alpha = 1.0f);

// The status line shows text for the given number of HUD frames (n - 1 of them drawn).
void set_status(HudState& hud, const char* text, int frames);
// A random remark, the F8/F9 warning or nothing, for the given number of frames.
void pick_status(HudState& hud, int frames);

// One HUD call: advances the HUD's clocks and lays out the strings to draw.
void layout_hud(HudState& hud, const PlayState& play, const HudInputs& in, HudFrame& out);
// Draws a laid-out frame with the font, white except for each line's
// opacity, every line over a dark shadow one pixel down and right, and the
// lines on the panel over a translucent dark box around them.
void draw_hud_frame(Font& font, const HudFrame& frame);

// The remarks the status line picks from.
constexpr int RemarkCount = 12;
extern const char* const Remarks[RemarkCount];
