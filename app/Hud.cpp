// The HUD's remarks, its timed status messages, its layout and its drawing.

#include "app/Hud.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "app/Font.h"
#include "app/PlayState.h"

// Lays the HUD out as a list of text lines, then draws that list. layout_hud is the per-frame
// step: it advances the clocks, picks a new status when the old one has run out and fills a
// HudFrame from the play state. draw_hud_frame takes the finished frame, measures the lines marked
// for the help panel and draws the box, the shadows and the text in that order. Status and banner
// times are counted in layout_hud calls, not in seconds.
const char* const Remarks[RemarkCount] = {
    "Why a snowman in summer? just because.",
    "Christmas is a time for getting drunk.",
    "Happy pagan tree day!",
    "Best score to date: 37.52 seconds.",
    "Hint: space will skip intro/craptro.",
    "Deck carol singers with boughs of holly",
    ". writing rant text used to be easier..",
    "big brother kringle is watching you",
    "Celebrate the bath of cheeses.",
    "Bah humbug! Pass the booze.",
    "www.frimble.example -> final version?",
    "send us your score (no cheating :)",
};

namespace {

const char* const GravityWarning = "warning! don't hit F8/F9 (heh :)";
constexpr int RemarkFrames = 128;
constexpr int BannerFrames = 94;
constexpr int PulsePeriod = 64; // HUD frames
constexpr float HudScale = 0.8f;
constexpr float BannerScale = 2.0f;
constexpr float HelpScale = 0.7f;
constexpr float HelpHintScale = 0.5f;
constexpr float HelpX = 120;
// The text's drop shadow, in the 640 x 480 text space, and its darkness.
constexpr float ShadowOffset = 1.0f;
const float ShadowColour[4] = {0, 0, 0, 0.9f}; // alpha times the line's own
// The help page's panel: dark, translucent, a little larger than its text.
const float PanelColour[4] = {0, 0, 0, 0.55f};
constexpr float PanelMargin = 12.0f;

struct HelpLine {
    float y;
    const char* text;
};
const HelpLine HelpPage[] = {
    {52, "HELP"},
    {80, "up,down,left right - move car"},
    {110, "space - pause toggle"},
    {140, "control - flip/pick up car"},
    {170, "F1 - display help"},
    {200, "F2 - near camera (2 modes)"},
    {230, "F3 - far camera (4 modes)"},
    {260, "F4 - close camera"},
    {290, "F5 - reset/start again."},
    {320, "Escape - exit"},
};

void copy_text(char* to, size_t size, const char* from) {
    // strncpy writes no terminator when the source fills the space, so the last byte is set by
    // hand. A 64-byte buffer keeps 63 characters.
    std::strncpy(to, from, size - 1);
    to[size - 1] = '\0';
}

void add_text(HudFrame& out, const char* text, float x, float y, float scale, float alpha = 1.0f) {
    HudLine& line = add_hud_line(out, x, y, scale, alpha);
    copy_text(line.text, sizeof line.text, text);
}

float prompt_opacity(int frame) {
    // 0.015625 is 1/64, so phase runs from 0 to just under 1 and the cosine makes one full turn
    // per period. Opacity is 1 at frame 0, 0.75 at 16 and 0.5 at 32.
    double phase = static_cast<double>(frame % PulsePeriod) * 0.015625;
    return static_cast<float>(0.75 + 0.25 * std::cos(phase * 6.283));
}

} // namespace

HudLine& add_hud_line(HudFrame& out, float x, float y, float scale, float alpha) {
    // On a full table count stays at 24 and entry 23 is overwritten. Count is at least 1 after
    // this line, so the index below is valid.
    if (out.count < HudFrame::MaxLines) out.count++;
    HudLine& line = out.lines[out.count - 1];
    line.text[0] = '\0';
    line.x = x;
    line.y = y;
    line.scale = scale;
    line.alpha = alpha;
    // The entry may hold an older line, so every field is set again.
    line.on_panel = false;
    return line;
}

void set_status(HudState& hud, const char* text, int frames) {
    copy_text(hud.status_text, sizeof hud.status_text, text);
    hud.status_clock = hud.frame;
    // layout_hud advances the clock before testing it. A status set between calls at frame 100 for
    // 128 frames is drawn at 101 to 227, 127 times; one picked inside layout_hud is also drawn in
    // that same call, 128 times.
    hud.status_end = hud.frame + frames;
}

void pick_status(HudState& hud, int frames) {
    const char* text = "";
    // About one pick in six is a remark. Of the others one in 32 is the warning, roughly 2.6
    // percent of all picks, and the rest leave the line blank for the whole period.
    if (std::rand() % 6 != 0) {
        if ((std::rand() & 31) == 0) text = GravityWarning;
    } else {
        text = Remarks[std::rand() % RemarkCount];
    }
    set_status(hud, text, frames);
}

void layout_hud(HudState& hud, const PlayState& play, const HudInputs& in, HudFrame& out) {
    out.count = 0;
    hud.status_clock += 1;
    hud.frame += 1;
    // This runs before the status line is added, so a new pick shows in the same frame.
    if (hud.status_clock >= hud.status_end) pick_status(hud, RemarkFrames);
    hud.time = shown_time(play, in.now);

    add_text(out, hud.status_text, 16, 16, HudScale);
    if (play.paused) {
        add_text(out, "time: ", 10, 380, HudScale);
        add_text(out, "[hit space to begin]", 100, 380, HudScale, prompt_opacity(hud.frame));
    } else {
        HudLine& line = add_hud_line(out, 10, 380, HudScale);
        std::snprintf(line.text, sizeof line.text, "time: %3.2f", static_cast<double>(hud.time));
    }
    HudLine& presents = add_hud_line(out, 10, 420, HudScale);
    std::snprintf(presents.text, sizeof presents.text, "presents: %d/%d", in.presents_collected, in.presents_total);

    // winner_shown makes this run once per win; without it the banner's end would move on with
    // every frame.
    if (!hud.winner_shown && play.won) {
        hud.win_clock = hud.frame;
        hud.win_end = hud.frame + BannerFrames;
        hud.winner_shown = true;
    } else if (hud.winner_shown && !play.won) {
        // Once the win is cleared, the next one can start the banner again.
        hud.winner_shown = false;
    }
    if (hud.winner_shown) {
        hud.win_clock += 1;
        // The clock has already advanced and the end is included: a win seen at frame 500 shows
        // the banner for clocks 501 to 594, 94 frames. The restart hint below stays for as long as
        // the win does.
        if (hud.win_clock <= hud.win_end) add_text(out, "WINNER!!1!", 90, 160, BannerScale);
        add_text(out, "F5 to restart", 400, 400, HudScale);
    }
    if (play.wins > 0) {
        HudLine& wins = add_hud_line(out, 10, 340, HudScale);
        std::snprintf(wins.text, sizeof wins.text, "wins: %d", play.wins);
    }
    if (hud.help) {
        for (const HelpLine& line : HelpPage) {
            add_text(out, line.text, HelpX, line.y, HelpScale);
            // add_hud_line clears the mark, so it is set afterwards on the line just added, which
            // is the last one.
            out.lines[out.count - 1].on_panel = true;
        }
    }
    add_text(out, "F1 - Help", 545, 445, HelpHintScale);
}

namespace {

// The box around every line on the panel, with the margin; false when none is.
bool panel_box(Font& font, const HudFrame& frame, float box[4]) {
    bool any = false;
    for (int i = 0; i < frame.count; i++) {
        const HudLine& line = frame.lines[i];
        if (!line.on_panel) continue;
        // text_width reads the font's scale, so each line's own must be set before it is measured.
        font.scale = line.scale;
        const float right = line.x + text_width(font, line.text);
        const float bottom = line.y + static_cast<float>(font.cell_height) * line.scale;
        // The first marked line seeds the box. Growing it from zeros instead would stretch the
        // panel to the top left corner of the screen.
        if (!any) {
            box[0] = line.x, box[1] = line.y, box[2] = right, box[3] = bottom;
            any = true;
            continue;
        }
        if (line.x < box[0]) box[0] = line.x;
        if (line.y < box[1]) box[1] = line.y;
        if (right > box[2]) box[2] = right;
        if (bottom > box[3]) box[3] = bottom;
    }
    return any;
}

// Serves both passes: the shadow with an offset of 1 and the text itself with 0. It leaves the
// last line's scale and colour in the font.
void draw_lines(Font& font, const HudFrame& frame, const float colour[4], float offset) {
    for (int i = 0; i < frame.count; i++) {
        const HudLine& line = frame.lines[i];
        font.scale = line.scale;
        for (int c = 0; c < 3; c++) font.colour[c] = colour[c];
        // The shadow fades with its line: at opacity 0.5 its alpha is 0.9 * 0.5 = 0.45.
        font.colour[3] = colour[3] * line.alpha;
        draw_text(font, line.text, line.x + offset, line.y + offset);
    }
}

} // namespace

// Every shadow before any text, so that no line's shadow falls on another's letters.
void draw_hud_frame(Font& font, const HudFrame& frame) {
    const float white[4] = {1, 1, 1, 1};
    float box[4] = {0, 0, 0, 0};
    const bool panel = panel_box(font, frame, box);
    begin_text(font);
    // The box goes first, as later drawing covers earlier drawing and the text must end up on top.
    if (panel)
        draw_box(font, box[0] - PanelMargin, box[1] - PanelMargin, box[2] + PanelMargin, box[3] + PanelMargin,
                 PanelColour);
    draw_lines(font, frame, ShadowColour, ShadowOffset);
    draw_lines(font, frame, white, 0);
    // The last line may have been translucent, so full opacity is put back for later users of the
    // font.
    font.colour[3] = 1;
    end_text(font);
}
