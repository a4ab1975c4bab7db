#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>

#include "sound/Mixer.h"
#include "sound/SoundModule.h"

struct openmpt_module;

// A music module decoded by libopenmpt and rendered by the mixer. It loops
// through the module's own restart position, so a song repeats until stopped.
class OpenmptModule : public SoundModule, public MixerSource {
public:
    static constexpr int MaxVolume = 256;
    static constexpr int NominalVolume = 128; // the module at its own level; 256 is 6 dB more
    // How long a start waits for a set_order to follow it (see play).
    static constexpr std::chrono::milliseconds StartHold{50};

    // Loads a module from a memory image (libopenmpt keeps its own copy).
    // Throws mirel::BaseError "Unable to load module." when it is not one.
    OpenmptModule(Mixer& mixer, const uint8_t* data, size_t size);
    ~OpenmptModule() override;
    OpenmptModule(const OpenmptModule&) = delete;
    OpenmptModule& operator=(const OpenmptModule&) = delete;

    // Starts from the beginning of the song. Callers that want another
    // position call set_order straight after: while a device plays, the
    // start waits up to StartHold for it, so no block of order 0 slips out
    // between the two calls.
    void play() override;
    void stop() override;
    void set_order(const int& order) override;
    int get_order() override;
    int get_row() override;
    int get_speed() override;
    bool is_playing() override;
    void set_flags(const int& flags) override;

    // 0..256, applied as libopenmpt's master gain inside its own mix, ahead
    // of its 16-bit output, so the level is set before anything can clip.
    void set_volume(int volume);
    int volume() const { return m_volume; }

    void mix(int32_t* accum, int16_t* scratch, int frames) override;

private:
    bool start_held(); // audio thread, locked

    openmpt_module* m_module = nullptr;
    Mixer& m_mixer;
    bool m_playing = false;
    bool m_startPending = false; // played, waiting for set_order or the hold's end
    std::chrono::steady_clock::time_point m_playTime;
    int m_volume = NominalVolume;
};
