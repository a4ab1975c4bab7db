#pragma once

// A tracker music module. It plays and loops until stopped.
class SoundModule {
public:
    virtual ~SoundModule() = default;
    virtual void play() = 0;
    virtual void stop() = 0;
    virtual void set_order(const int& order) = 0;
    virtual int get_order() = 0;
    virtual int get_row() = 0;
    virtual int get_speed() = 0;
    virtual bool is_playing() = 0;
    virtual void set_flags(const int& flags) = 0;
};
