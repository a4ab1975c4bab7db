#pragma once

// The process-wide sound system and the sound objects it makes.

#include "sound/SoundDriver.h"

namespace mirel {
class DataSource;
}

class SdlAudioOutput;
class SoundModule;
class SoundSample;
class SoundStream;

// The process-wide sound system: starts and stops the output and makes the
// sound objects. Every failure throws mirel::BaseError with the system's own
// texts. Called from the game thread only.
class SoundSystem {
public:
    static SoundSystem* instance();

    // Starts the output for the driver; a second call replaces the first.
    void init(const SoundDriver& driver);
    // The same with an SDL audio driver named directly ("dummy", "disk",
    // "alsa", ...), for the tests and the player.
    void init_sdl(const char* driver);
    // Stops the output and deletes the instance; the next instance() makes a
    // new one. Sound objects still alive stay safe to use and to delete.
    void shutdown();
    // shutdown() on the instance when there is one; nothing when there is none.
    static void shutdown_instance();

    // 0..255 for the samples and streams; more is taken as 255.
    void set_sfx_volume(const unsigned& volume);
    unsigned sfx_volume() const;

    // Each reads size bytes of the source (-1: all that is left). The caller
    // owns the object returned.
    SoundModule* load_module(mirel::DataSource& source, const int& flags, int size);
    SoundSample* load_sample(mirel::DataSource& source, const int& flags, int size);
    SoundStream* open_stream(mirel::DataSource& source, const int& flags, int size);
    SoundStream* open_stream(const char* file_name);

    // The SDL driver that plays, or an empty text when nothing does.
    const char* output_driver() const;

private:
    SoundSystem();
    ~SoundSystem();
    SoundSystem(const SoundSystem&) = delete;
    SoundSystem& operator=(const SoundSystem&) = delete;

    SdlAudioOutput* m_output;
};
