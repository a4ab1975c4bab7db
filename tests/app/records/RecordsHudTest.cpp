// The records on the HUD: the best times while a round waits, the win's place
// and "new best time!" after a win, and none of it over a line the HUD itself
// draws.

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "app/Font.h"
#include "app/Hud.h"
#include "app/PlayState.h"
#include "app/records/PlayRecords.h"

namespace {

constexpr int FontImageSize = 512; // texture/font.png: 32-pixel cells

std::vector<std::string> texts(const HudFrame& frame, int from = 0) {
    std::vector<std::string> out;
    for (int i = from; i < frame.count; i++) out.push_back(frame.lines[i].text);
    return out;
}

struct Box {
    float left, top, right, bottom;
};

Box box_of(const Font& font, const HudLine& line) {
    Font f = font;
    f.scale = line.scale;
    return {line.x, line.y, line.x + text_width(f, line.text),
            line.y + static_cast<float>(font.cell_height) * line.scale};
}

bool overlap(const Box& a, const Box& b) {
    return a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
}

struct RecordsHud : ::testing::Test {
    GameRecords records{std::string(), nullptr}; // in memory
    PlayRecords play_records{records};
    HudState hud;
    PlayState play;
    HudInputs in;
    HudFrame frame;
    const GhostTrack empty_run;

    void SetUp() override {
        begin_play(play, ClockTime{50, 0});
        in.now = ClockTime{50, 0};
        in.presents_total = 16;
        play_records.begin_round();
    }
    // One HUD call; returns where the records' lines begin.
    int call() {
        play_records.frame(play, in.now, nullptr, false);
        layout_hud(hud, play, in, frame);
        const int own = frame.count;
        play_records.add_hud_lines(play, hud, frame);
        return own;
    }
    void add(float seconds, const char* date) { records.add_win(seconds, date, empty_run); }
    // Space, the last present and the win test at 41.37 s.
    void win_round() {
        resume_play(play, ClockTime{50, 0});
        play_records.frame(play, ClockTime{60, 0}, nullptr, false);
        ASSERT_TRUE(check_win(play, ClockTime{91, 370000}, 16, 16));
        play_records.frame(play, ClockTime{91, 370000}, nullptr, true);
    }
};

} // namespace

TEST_F(RecordsHud, NoPanelWithoutRecords) {
    const int own = call();
    EXPECT_EQ(frame.count, own);
}

TEST_F(RecordsHud, TheFiveBestWithTheirDatesWhileTheRoundWaits) {
    add(50.0f, "2026-12-20T10:00:00");
    add(39.5f, "2026-12-25T09:00:01");
    add(61.0f, "2026-12-21T10:00:00");
    add(70.0f, "2026-12-22T10:00:00");
    add(41.375f, "2026-12-24T18:05:00");
    add(80.0f, "2026-12-23T10:00:00");
    add(1234.5f, "2027-01-01T00:00:00");
    const int own = call();
    EXPECT_EQ(texts(frame, own),
              (std::vector<std::string>{"best times", "1. 39.50  2026-12-25 09:00", "2. 41.38  2026-12-24 18:05",
                                        "3. 50.00  2026-12-20 10:00", "4. 61.00  2026-12-21 10:00",
                                        "5. 70.00  2026-12-22 10:00"}));
    // The help page takes the screen: no panel.
    hud.help = true;
    EXPECT_EQ(frame.count, call());
    hud.help = false;
    EXPECT_GT(frame.count, call());
    // Once Space has started the round, a pause shows no panel.
    resume_play(play, ClockTime{51, 0});
    EXPECT_EQ(frame.count, call());
    pause_play(play, ClockTime{52, 0});
    EXPECT_EQ(frame.count, call());
    // A restart waits again.
    play_records.begin_round();
    restart_play(play, ClockTime{60, 0});
    EXPECT_GT(frame.count, call());
}

TEST_F(RecordsHud, AWinShowsItsPlaceAndANewBestTime) {
    win_round();
    int own = call();
    EXPECT_EQ(texts(frame, own), (std::vector<std::string>{"new best time!", "1st of 1 best times"}));
    // Space while won: the words stay with the win.
    toggle_pause(play, ClockTime{95, 0});
    own = call();
    EXPECT_EQ(texts(frame, own), (std::vector<std::string>{"new best time!", "1st of 1 best times"}));
    // A restart ends them.
    restart_play(play, ClockTime{100, 0});
    play_records.begin_round();
    own = call();
    EXPECT_EQ(texts(frame, own),
              (std::vector<std::string>{"best times", "1. 41.37  " + std::string(records.best().records[0].date, 10) +
                                                          " " + std::string(records.best().records[0].date + 11, 5)}));
}

TEST_F(RecordsHud, AWinBehindTheBestShowsOnlyItsPlace) {
    const struct {
        int faster; // records better than the win already there
        const char* place;
    } cases[] = {
        {1, "2nd of 2 best times"}, {2, "3rd of 3 best times"}, {3, "4th of 4 best times"}, {10, "not in the best 10"}};
    for (const auto& c : cases) {
        GameRecords memory(std::string(), nullptr);
        PlayRecords round(memory);
        for (int i = 0; i < c.faster; i++)
            memory.add_win(10.0f + static_cast<float>(i), "2026-01-01T00:00:00", empty_run);
        PlayState p;
        begin_play(p, ClockTime{50, 0});
        round.begin_round();
        resume_play(p, ClockTime{50, 0});
        ASSERT_TRUE(check_win(p, ClockTime{91, 370000}, 16, 16));
        round.frame(p, ClockTime{91, 370000}, nullptr, true);
        HudFrame f;
        round.add_hud_lines(p, hud, f);
        EXPECT_EQ(texts(f), std::vector<std::string>{c.place});
    }
}

// Every line of the records keeps clear of every line the HUD draws in the
// same frame, with the longest texts each can have, and stays on the screen.
TEST_F(RecordsHud, NoRecordsLineCoversAHudLine) {
    Font font;
    init_font(font, nullptr, nullptr, FontImageSize, FontImageSize);
    for (int i = 0; i < BestTimesKept; i++) add(86399.99f - static_cast<float>(i), "2026-12-28T23:58:58");
    set_status(hud, "WWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWW", 1000);
    play.wins = 999;
    in.presents_collected = 16;

    auto check = [&](const char* state) {
        SCOPED_TRACE(state);
        const int own = call();
        ASSERT_GT(frame.count, own);
        for (int mine = own; mine < frame.count; mine++) {
            const Box b = box_of(font, frame.lines[mine]);
            EXPECT_GE(b.left, 0);
            EXPECT_LE(b.right, TextScreenWidth) << frame.lines[mine].text;
            EXPECT_LE(b.bottom, TextScreenHeight);
            // The status line runs across the screen; the rest by their ink.
            for (int theirs = 0; theirs < own; theirs++)
                EXPECT_FALSE(overlap(b, box_of(font, frame.lines[theirs])))
                    << frame.lines[mine].text << " over " << frame.lines[theirs].text;
        }
    };
    check("waiting");
    // A new best of eight digits, paused after it so the prompt shows too.
    resume_play(play, ClockTime{50, 0});
    play_records.frame(play, ClockTime{60, 0}, nullptr, false);
    ASSERT_TRUE(check_win(play, ClockTime{50 + 86000, 0}, 16, 16));
    play_records.frame(play, ClockTime{50 + 86000, 0}, nullptr, true);
    ASSERT_EQ(play_records.last_place(), 1);
    check("won");
    pause_play(play, ClockTime{86500, 0});
    check("won and paused");
}
