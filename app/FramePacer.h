#pragma once

// Holds the frame loop to at most one frame per period: every rule of the game
// counts frames, so a faster display must not make the game run faster.
class FramePacer {
public:
    static constexpr double SixtyHertz = 1.0 / 60.0; // seconds

    // A period of 0 (or less) never waits: the tests run their loops unpaced.
    explicit FramePacer(double period_seconds = SixtyHertz) : m_period(period_seconds) {}

    // Called once per frame, after the buffer swap: sleeps until the next slot
    // when the frame came early. A late frame starts a fresh slot instead of
    // letting the next frames catch up.
    void wait();

    double period() const { return m_period; }

private:
    double m_period;
    double m_next = 0; // steady seconds at which the next frame may start
};
