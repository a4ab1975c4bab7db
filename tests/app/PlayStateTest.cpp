// The play rules on given times: pauses, the win, the restart guard and the tilt messages.

#include <gtest/gtest.h>

#include "app/PlayState.h"

namespace {

ClockTime at(double seconds) {
    ClockTime t;
    t.seconds = static_cast<int64_t>(seconds);
    t.micros = static_cast<int64_t>((seconds - static_cast<double>(t.seconds)) * 1e6 + 0.5);
    return t;
}

} // namespace

TEST(ClockTime, DifferenceBorrowsAndSumCarries) {
    ClockTime a{10, 900000}, b{12, 100000};
    ClockTime d = clock_difference(b, a);
    EXPECT_EQ(d.seconds, 1);
    EXPECT_EQ(d.micros, 200000);
    ClockTime s = clock_sum(a, d);
    EXPECT_EQ(s.seconds, 12);
    EXPECT_EQ(s.micros, 100000);
    EXPECT_FLOAT_EQ(seconds_between(b, a), 1.2f);
    // Large epoch values keep their microseconds: the sum is taken in double.
    EXPECT_NEAR(seconds_between(ClockTime{1766000000, 250}, ClockTime{1766000000, 0}), 0.00025f, 1e-6f);
}

TEST(PlayState, StartsWaitingAndPausesDoNotCount) {
    PlayState play;
    begin_play(play, at(100));
    EXPECT_TRUE(play.paused);
    EXPECT_EQ(play.wins, 0);
    EXPECT_EQ(play.final_time, 0);

    resume_play(play, at(103)); // waited 3 s for Space: not play time
    EXPECT_FALSE(play.paused);
    EXPECT_FLOAT_EQ(shown_time(play, at(105)), 2.0f);

    toggle_pause(play, at(105.5));
    EXPECT_TRUE(play.paused);
    toggle_pause(play, at(110.25)); // a pause of 4.75 s
    EXPECT_FALSE(play.paused);
    EXPECT_FLOAT_EQ(shown_time(play, at(111.25)), 3.5f);
}

// F1 while paused starts the pause again: the time since the first pause is play time.
TEST(PlayState, PausingAgainRestartsThePauseClock) {
    PlayState play;
    begin_play(play, at(0));
    resume_play(play, at(0));
    pause_play(play, at(10));
    pause_play(play, at(15)); // F1 while paused
    resume_play(play, at(20));
    EXPECT_FLOAT_EQ(shown_time(play, at(20)), 15.0f);
}

TEST(PlayState, WinCountsOnceAndOnlyWhileRunning) {
    PlayState play;
    begin_play(play, at(0));
    EXPECT_FALSE(check_win(play, at(1), 16, 16)); // paused: coasting into the last one does not win yet
    resume_play(play, at(1));
    EXPECT_FALSE(check_win(play, at(5), 15, 16));
    EXPECT_TRUE(check_win(play, at(13.5), 16, 16));
    EXPECT_FALSE(check_win(play, at(14), 16, 16));
    EXPECT_TRUE(play.won);
    EXPECT_EQ(play.wins, 1);
    EXPECT_FLOAT_EQ(play.final_time, 12.5f);
    EXPECT_FLOAT_EQ(shown_time(play, at(30)), 12.5f); // the timer stays stopped
}

TEST(PlayState, RestartNeedsTwoSecondsAndCyclesTheTiltMessages) {
    tilt_index = 0;
    PlayState play;
    begin_play(play, at(0));
    EXPECT_EQ(restart_play(play, at(2.0)), nullptr); // not more than 2 s
    EXPECT_EQ(play.final_time, 0);

    const char* expected[] = {"Having trouble? restarting.", "wetware issue detected. restarting.",
                              "RESET TILT!! TILT. (restarting)", "Having trouble? restarting."};
    double t = 0;
    for (const char* text : expected) {
        t += 2.5;
        const char* message = restart_play(play, at(t));
        ASSERT_NE(message, nullptr);
        EXPECT_STREQ(message, text);
        EXPECT_TRUE(play.paused);
        EXPECT_EQ(play.final_time, NoFinalTime);
        EXPECT_EQ(restart_play(play, at(t + 1)), nullptr); // the guard counts from the restart
    }
}

TEST(PlayState, RestartAfterAWinKeepsTheWinsAndTheTiltIndex) {
    tilt_index = 2;
    PlayState play;
    begin_play(play, at(0));
    resume_play(play, at(0));
    ASSERT_TRUE(check_win(play, at(9), 16, 16));
    EXPECT_STREQ(restart_play(play, at(10)), "collect them all.. again");
    EXPECT_EQ(tilt_index, 2);
    EXPECT_FALSE(play.won);
    EXPECT_EQ(play.wins, 1);
    resume_play(play, at(11));
    ASSERT_TRUE(check_win(play, at(20), 16, 16));
    EXPECT_EQ(play.wins, 2);
    EXPECT_FLOAT_EQ(play.final_time, 9.0f);
}
