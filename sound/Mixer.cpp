// The mixer's voices: starting, stopping and mixing PCM channels with the module sources.

#include "sound/Mixer.h"

#include <SDL.h>

#include <algorithm>

namespace {

int16_t clamp16(int32_t v) {
    if (v > 32767) return 32767;
    if (v < -32768) return -32768;
    return static_cast<int16_t>(v);
}

int32_t pcm_at(const PcmData& pcm, int64_t index) {
    const uint8_t* p = pcm.bytes + 2 * index;
    return static_cast<int16_t>(p[0] | (p[1] << 8));
}

} // namespace

Mixer::Mixer() = default;

Mixer& Mixer::shared() {
    static Mixer* mixer = new Mixer; // never freed: see the header
    return *mixer;
}

// Both calls read m_device afresh, so the device must not change while a MixerLock is held, or the
// unlock would miss the device that was locked.
void Mixer::lock() {
    if (m_device) SDL_LockAudioDevice(m_device);
}

void Mixer::unlock() {
    if (m_device) SDL_UnlockAudioDevice(m_device);
}

void Mixer::add_source(MixerSource* source) {
    MixerLock hold(*this);
    m_sources.push_back(source);
}

// Once this returns, no block is still inside the source's mix, so its owner may destroy it.
void Mixer::remove_source(MixerSource* source) {
    MixerLock hold(*this);
    m_sources.erase(std::remove(m_sources.begin(), m_sources.end(), source), m_sources.end());
}

int Mixer::play_pcm(const PcmData& pcm, bool loop, const void* owner) {
    if (!pcm.bytes || pcm.frames <= 0 || pcm.rate <= 0) return -1;
    MixerLock hold(*this);
    for (int i = 0; i < ChannelCount; ++i) {
        Channel& c = m_channels[i];
        if (c.active) continue;
        c.owner = owner;
        c.pcm = pcm;
        c.position = 0;
        // Source frames per output frame: a 22050 Hz sound gives 0x80000000, half a frame, so each
        // sample spans two output frames.
        c.step = (static_cast<uint64_t>(pcm.rate) << 32) / SampleRate;
        c.loop = loop;
        c.active = true;
        return i;
    }
    return -1;
}

bool Mixer::channel_playing(int channel, const void* owner) {
    if (channel < 0 || channel >= ChannelCount) return false;
    MixerLock hold(*this);
    const Channel& c = m_channels[channel];
    return c.active && c.owner == owner;
}

void Mixer::stop_channel(int channel, const void* owner) {
    if (channel < 0 || channel >= ChannelCount) return;
    MixerLock hold(*this);
    Channel& c = m_channels[channel];
    // A finished channel may already carry another owner's sound, which a stale number must not
    // cut off.
    if (c.owner == owner) c.active = false;
}

void Mixer::stop_all_channels() {
    MixerLock hold(*this);
    for (Channel& c : m_channels) c.active = false;
}

void Mixer::set_sfx_volume(int volume) {
    volume = std::clamp(volume, 0, MaxSfxVolume);
    MixerLock hold(*this);
    m_sfxVolume = volume;
    // 255 gives exactly 65536, unity gain; 128 gives 32896, about half.
    m_sfxGain = volume * 65536 / MaxSfxVolume;
}

// Takes no lock itself, since SDL holds the device's lock around its callback. Requests are cut to
// what m_accum and m_scratch can hold: 1500 frames go as 1024, then 476.
void Mixer::render(int16_t* out, int frames) {
    while (frames > 0) {
        int n = std::min(frames, static_cast<int>(BlockFrames));
        std::fill(m_accum, m_accum + 2 * n, 0);
        for (MixerSource* source : m_sources) source->mix(m_accum, m_scratch, n);
        for (Channel& c : m_channels) {
            if (c.active) mix_channel(c, n);
        }
        // Clamped only after everything is summed, so loud voices can cancel out before the 16-bit
        // limit applies.
        for (int i = 0; i < 2 * n; ++i) out[i] = clamp16(m_accum[i]);
        out += 2 * n;
        frames -= n;
    }
}

// Linear interpolation between neighbouring samples; a looped sound wraps to
// its first sample, a one-shot one holds its last.
void Mixer::mix_channel(Channel& c, int frames) {
    const int64_t length = c.pcm.frames;
    const uint64_t end = static_cast<uint64_t>(length) << 32;
    int32_t* acc = m_accum;
    for (int i = 0; i < frames; ++i) {
        int64_t index = static_cast<int64_t>(c.position >> 32);
        int64_t next = index + 1;
        if (next >= length) next = c.loop ? 0 : index;
        int32_t s0 = pcm_at(c.pcm, index);
        int32_t s1 = pcm_at(c.pcm, next);
        // The top 16 bits of the fraction weigh the two samples: from 100 to 200 at 0x8000 gives
        // 150.
        int64_t frac = static_cast<int64_t>((c.position >> 16) & 0xffff);
        int64_t v = s0 + (((s1 - s0) * frac) >> 16);
        v = (v * m_sfxGain) >> 16;
        acc[0] += static_cast<int32_t>(v);
        acc[1] += static_cast<int32_t>(v);
        acc += 2;
        c.position += c.step;
        if (c.position >= end) {
            if (!c.loop) {
                c.active = false; // frees the channel at once, not one block later
                return;
            }
            // The remainder keeps the fraction, so the loop doesn't drift: in a 3-frame loop 3.5
            // becomes 0.5. It also brings index back below length when one step exceeds the whole
            // loop.
            c.position %= end;
        }
    }
}
