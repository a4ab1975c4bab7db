#pragma once

// Finding the PCM samples of a WAV image in memory.

#include <cstddef>
#include <cstdint>

#include "sound/PcmData.h"

// Finds the samples of a RIFF WAVE image: uncompressed PCM, 16-bit, mono,
// the form the sample and stream modes ask for. On success pcm points into
// data. A data chunk cut short by the end of the image is taken as far as it
// goes, in whole samples. False for anything else, or when no sample is left.
bool parse_wav(const uint8_t* data, size_t size, PcmData& pcm);
