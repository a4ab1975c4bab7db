#pragma once

// A sound effect held in memory. Nothing in the game loads one.
class SoundSample {
public:
    virtual ~SoundSample() = default;
    virtual void play() = 0;
    virtual void stop() = 0;
    virtual void set_flags(const int& flags) = 0;
};
