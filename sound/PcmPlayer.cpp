// Starts, stops and polls one WAV image's channel on the mixer.

#include "sound/PcmPlayer.h"

#include <utility>

#include "mirel/core/Error.h"
#include "sound/WavData.h"

PcmPlayer::PcmPlayer(Mixer& mixer, std::vector<uint8_t> image, bool loop, const char* failure_text)
    : m_mixer(mixer), m_image(std::move(image)), m_loop(loop) {
    if (!parse_wav(m_image.data(), m_image.size(), m_pcm)) throw mirel::BaseError(failure_text);
}

PcmPlayer::~PcmPlayer() {
    // The channel reads m_image: it must stop before the image goes.
    m_mixer.stop_channel(m_channel, this);
}

void PcmPlayer::play() {
    if (playing()) return;
    m_channel = m_mixer.play_pcm(m_pcm, m_loop, this);
}

void PcmPlayer::stop() {
    if (!playing()) return;
    m_mixer.stop_channel(m_channel, this);
    m_channel = -1;
}
