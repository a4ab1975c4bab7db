#pragma once

// A sound effect played from a WAV image.

#include <cstdint>
#include <vector>

#include "sound/PcmPlayer.h"
#include "sound/SoundSample.h"

// A sound effect from a WAV image in memory, played by the mixer.
class WavSample : public SoundSample {
public:
    // Throws mirel::BaseError "Unable to load sample." for an image it cannot play.
    WavSample(Mixer& mixer, std::vector<uint8_t> image, bool loop);

    void play() override { m_player.play(); }
    void stop() override { m_player.stop(); }
    void set_flags(const int& flags) override;

    int channel() const { return m_player.channel(); }

private:
    PcmPlayer m_player;
};
