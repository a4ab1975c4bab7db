#pragma once

// A sound stream played from a WAV image held in memory.

#include <cstdint>
#include <vector>

#include "sound/PcmPlayer.h"
#include "sound/SoundStream.h"

// A streamed sound from a WAV image, held in memory while the stream is open
// and played by the mixer.
class WavStream : public SoundStream {
public:
    // Throws mirel::BaseError "Unable to open stream." for an image it cannot play.
    WavStream(Mixer& mixer, std::vector<uint8_t> image, bool loop);

    void play() override { m_player.play(); }
    void stop() override { m_player.stop(); }
    void set_flags(const int& flags) override;

    int channel() const { return m_player.channel(); }

private:
    PcmPlayer m_player;
};
