#pragma once

// Plays one WAV image on a mixer channel, for samples and streams alike.

#include <cstdint>
#include <vector>

#include "sound/Mixer.h"
#include "sound/PcmData.h"

// Plays one WAV image on a mixer channel: what a sample and a stream share.
// The channel is -1 when the sound is not playing.
class PcmPlayer {
public:
    // Takes the image; throws mirel::BaseError with failure_text when it is
    // not a WAV image the mixer can play.
    PcmPlayer(Mixer& mixer, std::vector<uint8_t> image, bool loop, const char* failure_text);
    ~PcmPlayer();
    PcmPlayer(const PcmPlayer&) = delete;
    PcmPlayer& operator=(const PcmPlayer&) = delete;

    // Does nothing while the sound still plays.
    void play();
    // Does nothing when the sound is not playing.
    void stop();

    bool playing() { return m_mixer.channel_playing(m_channel, this); }
    int channel() const { return m_channel; }
    const PcmData& pcm() const { return m_pcm; }

private:
    Mixer& m_mixer;
    int m_channel = -1;
    std::vector<uint8_t> m_image; // m_pcm points into it
    PcmData m_pcm;
    bool m_loop;
};
