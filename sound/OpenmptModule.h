#pragma once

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

    // Loads a module from a memory image (libopenmpt keeps its own copy).
    // Throws mirel::BaseError "Unable to load module." when it is not one.
    OpenmptModule(Mixer& mixer, const uint8_t* data, size_t size);
    ~OpenmptModule() override;
    OpenmptModule(const OpenmptModule&) = delete;
    OpenmptModule& operator=(const OpenmptModule&) = delete;

    // Starts from the beginning of the song.
    void play() override;
    void stop() override;
    void set_order(const int& order) override;
    int get_order() override;
    int get_row() override;
    int get_speed() override;
    bool is_playing() override;
    void set_flags(const int& flags) override;

    void set_volume(int volume); // 0..256
    int volume() const { return m_volume; }

    void mix(int32_t* accum, int16_t* scratch, int frames) override;

private:
    openmpt_module* m_module = nullptr;
    Mixer& m_mixer;
    bool m_playing = false;
    int m_volume = MaxVolume;
};
