// Starts the output on a driver and loads modules, samples and streams from data sources.

#include "sound/SoundSystem.h"

#include <SDL.h>
#include <libopenmpt/libopenmpt.h>

#include <algorithm>
#include <cstdint>
#include <vector>

#include "mirel/core/DataSource.h"
#include "mirel/core/Error.h"
#include "mirel/core/FileDataSource.h"
#include "mirel/core/ReadBytes.h"
#include "sound/Mixer.h"
#include "sound/OpenmptModule.h"
#include "sound/SdlAudioOutput.h"
#include "sound/SoundFlags.h"
#include "sound/WavSample.h"
#include "sound/WavStream.h"

namespace {

const int ModuleVolume = OpenmptModule::NominalVolume; // 128: a tune plays at the level it was mixed to
const int ReadChunk = 64 * 1024;                       // bytes per read while loading
// The most a loader takes in whole, in bytes: far above any tune or sample,
// far below what a hostile archive member could inflate to.
const size_t MaxSoundBytes = 64u << 20;

SoundSystem* s_instance = nullptr;

// Built against one release of each library, run against another: the same
// major release and no older than the headers.
bool libraries_match() {
    SDL_version linked;
    SDL_GetVersion(&linked);
    if (linked.major != SDL_MAJOR_VERSION || linked.minor < SDL_MINOR_VERSION) return false;
    const uint32_t openmpt = openmpt_get_library_version();
    const uint32_t major = openmpt >> 24;
    const uint32_t minor = (openmpt >> 16) & 0xff;
    return major == OPENMPT_API_VERSION_MAJOR && minor >= OPENMPT_API_VERSION_MINOR;
}

// The SDL driver behind each choice. OSS is the launch default, but modern
// systems have no OSS device; then the system's own output plays instead.
// ESD's place is taken by the sound server that replaced it.
const char* sdl_driver(SoundDriver driver) {
    switch (driver) {
    case SoundNone: return "dummy"; // keeps the callback running, so rows advance in silence
    case SoundWindowsMultimedia: return "winmm";
    case SoundDirectSound: return "directsound";
    case SoundOss: return "dsp";
    case SoundEsd: return "pulseaudio";
    case SoundAlsa: return "alsa";
    }
    return nullptr;
}

void throw_for(SdlAudioOutput::Result result) {
    if (result == SdlAudioOutput::DriverFailed) throw mirel::BaseError("Unable to set fmod dsound output.");
    if (result == SdlAudioOutput::DeviceFailed) throw mirel::BaseError("Unable to initialise fmod.");
}

// Reads size bytes, or everything left when size is negative, never more
// than MaxSoundBytes (BaseError "Sound data too large"); stops early at
// the end of the source, so the result holds only bytes really read.
std::vector<uint8_t> read_source(mirel::DataSource& source, int size) {
    if (size < 0) {
        int length = source.length();
        if (length >= 0) size = std::max(0, length - source.position());
    }
    if (size > 0 && static_cast<size_t>(size) > MaxSoundBytes) throw mirel::BaseError("Sound data too large");
    std::vector<uint8_t> data;
    size_t wanted = size < 0 ? MaxSoundBytes + 1 : static_cast<size_t>(size);
    while (data.size() < wanted) {
        size_t chunk = std::min(wanted - data.size(), static_cast<size_t>(ReadChunk));
        size_t at = data.size();
        data.resize(at + chunk);
        int got = mirel::readFully(source, data.data() + at, static_cast<int>(chunk));
        data.resize(at + static_cast<size_t>(got));
        if (static_cast<size_t>(got) < chunk) break;
    }
    if (data.size() > MaxSoundBytes) throw mirel::BaseError("Sound data too large");
    return data;
}

} // namespace

SoundSystem* SoundSystem::instance() {
    if (!s_instance) s_instance = new SoundSystem;
    return s_instance;
}

SoundSystem::SoundSystem() : m_output(new SdlAudioOutput(Mixer::shared())) {}

SoundSystem::~SoundSystem() { delete m_output; }

void SoundSystem::init(const SoundDriver& driver) {
    if (!libraries_match()) throw mirel::BaseError("Mismatched fmod dll version.");
    m_output->close();
    const char* name = sdl_driver(driver);
    if (!name) throw_for(SdlAudioOutput::DriverFailed);
    SdlAudioOutput::Result result = m_output->start(name);
    if (result != SdlAudioOutput::Started && driver == SoundOss) {
        // The attempt that got further decides the message.
        SdlAudioOutput::Result fallback = m_output->start_default(name);
        if (fallback != SdlAudioOutput::DriverFailed) result = fallback;
    }
    throw_for(result);
}

void SoundSystem::init_sdl(const char* driver) {
    if (!libraries_match()) throw mirel::BaseError("Mismatched fmod dll version.");
    throw_for(m_output->start(driver));
}

void SoundSystem::shutdown() {
    m_output->close();
    Mixer::shared().stop_all_channels();
    if (s_instance == this) s_instance = nullptr;
    delete this;
}

void SoundSystem::shutdown_instance() {
    if (s_instance) s_instance->shutdown();
}

void SoundSystem::set_sfx_volume(const unsigned& volume) {
    Mixer::shared().set_sfx_volume(static_cast<int>(std::min(volume, 255u)));
}

unsigned SoundSystem::sfx_volume() const { return static_cast<unsigned>(Mixer::shared().sfx_volume()); }

SoundModule* SoundSystem::load_module(mirel::DataSource& source, const int&, int size) {
    std::vector<uint8_t> data = read_source(source, size);
    OpenmptModule* module = new OpenmptModule(Mixer::shared(), data.data(), data.size());
    module->set_volume(ModuleVolume);
    return module;
}

SoundSample* SoundSystem::load_sample(mirel::DataSource& source, const int& flags, int size) {
    return new WavSample(Mixer::shared(), read_source(source, size), (flags & SoundLoop) != 0);
}

SoundStream* SoundSystem::open_stream(mirel::DataSource& source, const int& flags, int size) {
    return new WavStream(Mixer::shared(), read_source(source, size), (flags & SoundLoop) != 0);
}

SoundStream* SoundSystem::open_stream(const char* file_name) {
    mirel::FileDataSource file(file_name);
    return new WavStream(Mixer::shared(), read_source(file, -1), false);
}

const char* SoundSystem::output_driver() const { return m_output->driver(); }
