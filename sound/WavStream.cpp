// The WAV stream's construction and its flags.

#include "sound/WavStream.h"

#include <utility>

#include "mirel/core/Error.h"
#include "sound/SoundFlags.h"

// Hands the image, the loop choice and the failure text to m_player, which plays; changing flags
// later always throws.
WavStream::WavStream(Mixer& mixer, std::vector<uint8_t> image, bool loop)
    : m_player(mixer, std::move(image), loop, "Unable to open stream.") {}

void WavStream::set_flags(const int&) { throw mirel::BaseError(SetFlagsNotImplemented); }
