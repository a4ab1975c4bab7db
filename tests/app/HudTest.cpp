// The HUD's layout frame by frame: the timer, the status line and its remarks, the banner, help; and the font's
// advance.

#include <cstdlib>
#include <cstring>
#include <string>

#include <gtest/gtest.h>

#include "app/Font.h"
#include "app/Hud.h"
#include "app/PlayState.h"

namespace {

// Drives the HUD layout without a window and checks the lines it writes into a HudFrame. The
// fixture keeps the HUD state, the play state, the inputs and the frame; a test changes them, lays
// out one frame with call and looks lines up by the start of their text. Time passes in two ways
// here: the clock is whatever the test puts in the inputs, while the pulse, the status message and
// the banner advance by one with each call. A found line points into the frame, so the next call
// changes what it shows.
const HudLine* find_line(const HudFrame& frame, const std::string& prefix) {
    for (int i = 0; i < frame.count; i++)
        if (std::string(frame.lines[i].text).rfind(prefix, 0) == 0) return &frame.lines[i];
    return nullptr;
}

struct Hud : ::testing::Test {
    HudState hud;
    PlayState play;
    HudInputs in;
    HudFrame frame;

    void SetUp() override {
        begin_play(play, ClockTime{50, 0});
        in.now = ClockTime{50, 0};
        in.presents_total = 16;
        // The 128 set here is the count that the status message test relies on.
        set_status(hud, "find the presents and collect them all..", 128);
    }
    void call() { layout_hud(hud, play, in, frame); }
};

} // namespace

TEST_F(Hud, WaitingShowsTheBareTimerThePulsingPromptAndThePresents) {
    in.presents_collected = 3;
    call();
    const HudLine* time = find_line(frame, "time:");
    ASSERT_NE(time, nullptr);
    EXPECT_STREQ(time->text, "time: ");
    EXPECT_EQ(time->x, 10);
    EXPECT_EQ(time->y, 380);
    const HudLine* prompt = find_line(frame, "[hit space to begin]");
    ASSERT_NE(prompt, nullptr);
    EXPECT_EQ(prompt->x, 100);
    const HudLine* presents = find_line(frame, "presents:");
    ASSERT_NE(presents, nullptr);
    EXPECT_STREQ(presents->text, "presents: 3/16");
    EXPECT_EQ(presents->y, 420);
    EXPECT_STREQ(find_line(frame, "F1 - Help")->text, "F1 - Help");
    EXPECT_EQ(find_line(frame, "F1 - Help")->scale, 0.5f);
    EXPECT_EQ(find_line(frame, "WINNER"), nullptr);
    EXPECT_EQ(find_line(frame, "wins:"), nullptr);

    // The prompt's opacity runs 1 -> 0.5 -> 1 over 64 HUD frames.
    float lowest = 1, highest = 0;
    // One call was made above, so the loop starts partway into the pulse; 64 calls are a whole
    // period and meet both extremes from any starting point.
    for (int i = 0; i < 64; i++) {
        call();
        float a = find_line(frame, "[hit space")->alpha;
        lowest = std::min(lowest, a);
        highest = std::max(highest, a);
    }
    EXPECT_NEAR(lowest, 0.5f, 1e-3f);
    EXPECT_NEAR(highest, 1.0f, 1e-3f);
}

TEST_F(Hud, RunningShowsTheTimeWithTwoDecimals) {
    resume_play(play, ClockTime{50, 0});
    // The second field is in microseconds: 57.25 less the start at 50 gives 7.25.
    in.now = ClockTime{57, 250000};
    call();
    EXPECT_STREQ(find_line(frame, "time:")->text, "time: 7.25");
    EXPECT_EQ(find_line(frame, "[hit space"), nullptr);
}

TEST_F(Hud, AStatusMessageIsDrawnOnFramesMinusOneCalls) {
    std::srand(1);
    int shown = 0;
    for (int i = 0; i < 200; i++) {
        call();
        // The status line is taken by its place, not its text, because the text changes once the
        // first message runs out.
        const HudLine& status = frame.lines[0];
        EXPECT_EQ(status.x, 16);
        EXPECT_EQ(status.y, 16);
        if (std::strcmp(status.text, "find the presents and collect them all..") == 0) shown++;
    }
    // A message set for 128 frames is drawn on 127 calls, and the other 73 of the 200 show
    // something else.
    EXPECT_EQ(shown, 127);
}

TEST_F(Hud, StatusTextIsCutAt63Characters) {
    std::string longer(100, 'x');
    set_status(hud, longer.c_str(), 10);
    EXPECT_EQ(std::strlen(hud.status_text), 63u);
}

// Over many draws every remark turns up, and the blank line is the most common.
TEST_F(Hud, RemarksComeFromTheTable) {
    std::srand(7);
    int blanks = 0, remarks = 0;
    for (int i = 0; i < 3000; i++) {
        // Each draw is blank, the F8/F9 warning or an entry of Remarks. The warning is not in that
        // table, so it is passed over and counts towards neither total. The limits are wide
        // because the split depends on the random sequence, which the fixed seed makes repeatable
        // on one C library.
        pick_status(hud, 128);
        std::string text = hud.status_text;
        if (text.empty()) {
            blanks++;
            continue;
        }
        if (text == "warning! don't hit F8/F9 (heh :)") continue;
        bool known = false;
        for (const char* r : Remarks) known = known || text == r;
        EXPECT_TRUE(known) << text;
        remarks++;
    }
    EXPECT_GT(blanks, 2200);
    EXPECT_GT(remarks, 350);
    EXPECT_LT(remarks, 650);
}

TEST_F(Hud, TheBannerShowsFor94FramesAndTheRestartHintUntilTheRestart) {
    resume_play(play, ClockTime{50, 0});
    in.presents_collected = 16;
    // The win at 60 after a start at 50 fixes the time at 10.00. in.now stays at 50 through the
    // loop, so the time shown has to come from the win and not from the clock.
    ASSERT_TRUE(check_win(play, ClockTime{60, 0}, 16, 16));
    int banner = 0, hint = 0;
    for (int i = 0; i < 150; i++) {
        call();
        if (const HudLine* b = find_line(frame, "WINNER!!1!")) {
            banner++;
            EXPECT_EQ(b->scale, 2.0f);
            EXPECT_EQ(b->x, 90);
            EXPECT_EQ(b->y, 160);
        }
        if (find_line(frame, "F5 to restart")) hint++;
        EXPECT_STREQ(find_line(frame, "wins:")->text, "wins: 1");
        EXPECT_STREQ(find_line(frame, "time:")->text, "time: 10.00");
    }
    EXPECT_EQ(banner, 94);
    EXPECT_EQ(hint, 150);

    // A restart clears the hint and the banner but keeps the count of wins.
    ASSERT_NE(restart_play(play, ClockTime{70, 0}), nullptr);
    call();
    EXPECT_EQ(find_line(frame, "F5 to restart"), nullptr);
    EXPECT_EQ(find_line(frame, "WINNER"), nullptr);
    EXPECT_STREQ(find_line(frame, "wins:")->text, "wins: 1");
}

TEST_F(Hud, HelpPageLines) {
    hud.help = true;
    call();
    const HudLine* title = find_line(frame, "HELP");
    ASSERT_NE(title, nullptr);
    EXPECT_EQ(title->y, 52);
    const HudLine* last = find_line(frame, "Escape - exit");
    ASSERT_NE(last, nullptr);
    EXPECT_EQ(last->x, 120);
    EXPECT_EQ(last->y, 320);
    EXPECT_EQ(last->scale, 0.7f);
    EXPECT_NE(find_line(frame, "F4 - close camera"), nullptr);
}

TEST(Font, WidthsAdvanceByInkPlusFourAndSkipCodesWithoutACell) {
    Font font;
    init_font(font, nullptr, nullptr, 512, 512);
    EXPECT_EQ(font.cell_width, 32);
    EXPECT_EQ(font.cell_height, 32);
    // ' ' is cell 0 (13), 'A' cell 33 (17), '~' cell 94 (21).
    EXPECT_FLOAT_EQ(text_width(font, " A~"), 17 + 21 + 25);
    font.scale = 0.5f;
    EXPECT_FLOAT_EQ(text_width(font, "A"), 10.5f);
    font.scale = 1;
    // The newline lies below the first cell and the two high bytes beyond the last, so only the
    // two A's add width. Where char is signed those bytes are negative, and they must still be
    // skipped.
    const char outside[] = {'A', '\n', static_cast<char>(0xe9), static_cast<char>(0x80), 'A', 0};
    EXPECT_FLOAT_EQ(text_width(font, outside), 2 * 21);
}
