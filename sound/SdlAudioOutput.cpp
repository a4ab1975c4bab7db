// Opens SDL's audio device on a driver and feeds it from the mixer's callback.

#include "sound/SdlAudioOutput.h"

#include <SDL.h>

#include <cstring>

#include "sound/LibraryChatter.h"
#include "sound/Mixer.h"

namespace {

const int OutputChannels = 2;

void SDLCALL fill_audio(void* user, Uint8* stream, int bytes) {
    Mixer* mixer = static_cast<Mixer*>(user);
    const int frameBytes = OutputChannels * static_cast<int>(sizeof(int16_t));
    mixer->render(reinterpret_cast<int16_t*>(stream), bytes / frameBytes);
}

bool makes_no_sound(const char* driver) {
    return std::strcmp(driver, "dummy") == 0 || std::strcmp(driver, "disk") == 0;
}

} // namespace

SdlAudioOutput::SdlAudioOutput(Mixer& mixer) : m_mixer(mixer) {}

SdlAudioOutput::~SdlAudioOutput() { close(); }

SdlAudioOutput::Result SdlAudioOutput::start(const char* driver) {
    close();
    if (!driver || !*driver || std::strlen(driver) >= sizeof m_driver) return DriverFailed;

    silence_library_logs();
    MutedStderr quiet;
    SDL_SetMainReady(); // the program has its own main, not SDL's
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    // The subsystem starts its driver from this hint; without it SDL would
    // first try every driver it knows, some of which dial out to sound
    // servers. Override, so that SDL_AUDIODRIVER in the environment cannot
    // replace the player's choice.
    SDL_SetHintWithPriority(SDL_HINT_AUDIODRIVER, driver, SDL_HINT_OVERRIDE);
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return DriverFailed;
    const char* current = SDL_GetCurrentAudioDriver();
    if ((!current || std::strcmp(current, driver) != 0) && SDL_AudioInit(driver) != 0) {
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return DriverFailed;
    }

    SDL_AudioSpec want;
    SDL_zero(want);
    want.freq = Mixer::SampleRate;
    want.format = AUDIO_S16SYS;
    want.channels = OutputChannels;
    want.samples = BufferFrames;
    want.callback = fill_audio;
    want.userdata = &m_mixer;
    SDL_AudioSpec have;
    // No changes allowed: SDL converts, so the callback always gets our format.
    SDL_AudioDeviceID device = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
    if (device == 0) {
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return DeviceFailed;
    }

    m_device = device;
    m_bufferFrames = have.samples;
    std::strcpy(m_driver, driver);
    m_mixer.set_device(device);
    SDL_PauseAudioDevice(device, 0);
    return Started;
}

SdlAudioOutput::Result SdlAudioOutput::start_default(const char* skip) {
    Result result = DriverFailed;
    const int count = SDL_GetNumAudioDrivers();
    for (int i = 0; i < count; ++i) {
        const char* driver = SDL_GetAudioDriver(i);
        if (!driver || makes_no_sound(driver) || (skip && std::strcmp(driver, skip) == 0)) continue;
        Result attempt = start(driver);
        if (attempt == Started) return Started;
        if (attempt == DeviceFailed) result = DeviceFailed;
    }
    return result;
}

void SdlAudioOutput::close() {
    if (m_device == 0) return;
    // The game thread is the only one that calls the mixer, so dropping the
    // lock first is safe; closing waits for the audio thread to finish.
    SDL_AudioDeviceID device = m_device;
    m_mixer.set_device(0);
    m_device = 0;
    m_bufferFrames = 0;
    m_driver[0] = 0;
    SDL_CloseAudioDevice(device);
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}
