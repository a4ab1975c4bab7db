// The WAV sound effect's construction and its flags.

#include "sound/WavSample.h"

#include <utility>

#include "mirel/core/Error.h"
#include "sound/SoundFlags.h"

WavSample::WavSample(Mixer& mixer, std::vector<uint8_t> image, bool loop)
    : m_player(mixer, std::move(image), loop, "Unable to load sample.") {}

void WavSample::set_flags(const int&) { throw mirel::BaseError(SetFlagsNotImplemented); }
