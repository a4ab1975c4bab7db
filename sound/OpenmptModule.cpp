// Loads a module into libopenmpt and renders it into the mixer's blocks.

#include "sound/OpenmptModule.h"

#include <libopenmpt/libopenmpt.h>

#include <algorithm>
#include <cmath>

#include "mirel/core/Error.h"
#include "sound/SoundFlags.h"
#include "sound/XmCheck.h"

namespace {

const int32_t RepeatForever = -1;
const double MillibelsPerDecade = 2000.0; // of amplitude

} // namespace

OpenmptModule::OpenmptModule(Mixer& mixer, const uint8_t* data, size_t size) : m_mixer(mixer) {
    // libopenmpt loads a cut-off XM without complaint and plays silence where
    // the data is missing; a damaged tune must fail instead.
    if (!data || size == 0 || !xm_is_complete(data, size)) throw mirel::BaseError("Unable to load module.");
    int error = 0;
    m_module = openmpt_module_create_from_memory2(data, size, openmpt_log_func_silent, nullptr,
                                                  openmpt_error_func_ignore, nullptr, &error, nullptr, nullptr);
    if (!m_module) throw mirel::BaseError("Unable to load module.");
    openmpt_module_set_repeat_count(m_module, RepeatForever);
    // Dither adds random noise of its own to every read: without it the same
    // module renders the same samples every time, and at 16 bits it is not heard.
    openmpt_module_ctl_set_integer(m_module, "dither", 0);
    set_volume(NominalVolume);
    m_mixer.add_source(this);
}

OpenmptModule::~OpenmptModule() {
    m_mixer.remove_source(this);
    openmpt_module_destroy(m_module);
}

void OpenmptModule::play() {
    MixerLock hold(m_mixer);
    // Order 0 also brings back the song's initial speed, tempo and volume.
    openmpt_module_set_position_order_row(m_module, 0, 0);
    m_playing = true;
    m_startPending = true;
    m_playTime = std::chrono::steady_clock::now();
}

void OpenmptModule::stop() {
    MixerLock hold(m_mixer);
    m_playing = false;
    m_startPending = false;
}

void OpenmptModule::set_order(const int& order) {
    MixerLock hold(m_mixer);
    openmpt_module_set_position_order_row(m_module, order, 0);
    m_startPending = false;
}

int OpenmptModule::get_order() {
    MixerLock hold(m_mixer);
    return openmpt_module_get_current_order(m_module);
}

int OpenmptModule::get_row() {
    MixerLock hold(m_mixer);
    return openmpt_module_get_current_row(m_module);
}

int OpenmptModule::get_speed() {
    MixerLock hold(m_mixer);
    return openmpt_module_get_current_speed(m_module);
}

bool OpenmptModule::is_playing() { return m_playing; }

void OpenmptModule::set_flags(const int&) { throw mirel::BaseError(SetFlagsNotImplemented); }

void OpenmptModule::set_volume(int volume) {
    MixerLock hold(m_mixer);
    m_volume = std::clamp(volume, 0, static_cast<int>(MaxVolume));
    if (m_volume == 0) return; // mix skips the module
    const double ratio = static_cast<double>(m_volume) / NominalVolume;
    const auto millibels = static_cast<int32_t>(std::lround(MillibelsPerDecade * std::log10(ratio)));
    openmpt_module_set_render_param(m_module, OPENMPT_MODULE_RENDER_MASTERGAIN_MILLIBEL, millibels);
}

// A start is held back until set_order follows it or the hold runs out.
// Without a device nothing renders between two calls of the game thread, so
// there is nothing to wait for.
bool OpenmptModule::start_held() {
    if (!m_startPending) return false;
    if (m_mixer.device() != 0 && std::chrono::steady_clock::now() - m_playTime < StartHold) return true;
    m_startPending = false;
    return false;
}

void OpenmptModule::mix(int32_t* accum, int16_t* scratch, int frames) {
    if (!m_playing || m_volume == 0 || start_held()) return;
    size_t got =
        openmpt_module_read_interleaved_stereo(m_module, Mixer::SampleRate, static_cast<size_t>(frames), scratch);
    for (size_t i = 0; i < 2 * got; ++i) accum[i] += scratch[i];
}
