#pragma once

// Mixes the sound effects' PCM voices and the music modules into 16-bit stereo blocks.

#include <cstdint>
#include <vector>

#include "sound/PcmData.h"

// Something the mixer asks for audio on every block: a music module.
class MixerSource {
public:
    virtual ~MixerSource() = default;
    // Adds frames stereo frames into accum (interleaved, 32-bit so that
    // voices can sum past the 16-bit range). scratch holds 2 * frames values.
    // Runs on the audio thread with the device locked.
    virtual void mix(int32_t* accum, int16_t* scratch, int frames) = 0;
};

// The one mixer: renders every playing module and every busy PCM channel,
// scaled by the master volumes, into one 16-bit stereo buffer. The audio
// callback calls render; everything else runs on the game thread and takes
// the output device's lock, so each command sees the audio thread between
// two blocks.
class Mixer {
public:
    static constexpr int SampleRate = 44100; // frames per second
    static constexpr int ChannelCount = 32;  // PCM voices at once
    static constexpr int BlockFrames = 1024; // frames mixed in one pass
    static constexpr int MaxSfxVolume = 255;

    Mixer();
    Mixer(const Mixer&) = delete;
    Mixer& operator=(const Mixer&) = delete;

    // The mixer behind the sound system; lives until the process ends, so
    // sound objects that outlive the system's shutdown stay safe.
    static Mixer& shared();

    // The output device whose lock guards the mixer; 0 for none (the mixer
    // is then driven by hand and needs no lock).
    void set_device(uint32_t device) { m_device = device; }
    uint32_t device() const { return m_device; }
    void lock();
    void unlock();

    void add_source(MixerSource* source);
    void remove_source(MixerSource* source);

    // Starts pcm on a free channel for owner; the channel number, or -1 when
    // every channel is busy or pcm is empty. pcm must stay valid while the
    // channel plays: the owner stops it before the data goes.
    int play_pcm(const PcmData& pcm, bool loop, const void* owner);
    // True while the channel still plays owner's sound (a one-shot sound
    // frees its channel when it ends, and another owner may take it).
    bool channel_playing(int channel, const void* owner);
    void stop_channel(int channel, const void* owner);
    void stop_all_channels();

    void set_sfx_volume(int volume); // 0..255, applied to the PCM channels
    int sfx_volume() const { return m_sfxVolume; }

    // Fills frames stereo frames. Allocates nothing.
    void render(int16_t* out, int frames);

private:
    struct Channel {
        const void* owner = nullptr;
        PcmData pcm;
        uint64_t position = 0; // in frames, 32.32 fixed point
        uint64_t step = 0;     // per output frame, 32.32 fixed point
        bool loop = false;
        bool active = false;
    };

    void mix_channel(Channel& channel, int frames);

    uint32_t m_device = 0;
    std::vector<MixerSource*> m_sources;
    Channel m_channels[ChannelCount];
    int m_sfxVolume = MaxSfxVolume;
    int32_t m_sfxGain = 65536; // 16.16
    int32_t m_accum[2 * BlockFrames];
    int16_t m_scratch[2 * BlockFrames];
};

// Holds the mixer's lock for a scope.
class MixerLock {
public:
    explicit MixerLock(Mixer& mixer) : m_mixer(mixer) { m_mixer.lock(); }
    ~MixerLock() { m_mixer.unlock(); }
    MixerLock(const MixerLock&) = delete;
    MixerLock& operator=(const MixerLock&) = delete;

private:
    Mixer& m_mixer;
};
