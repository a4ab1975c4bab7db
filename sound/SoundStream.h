#pragma once

// A streamed sound. Nothing in the game opens one.
class SoundStream {
public:
    virtual ~SoundStream() = default;
    virtual void play() = 0;
    virtual void stop() = 0;
    virtual void set_flags(const int& flags) = 0;
};
