#pragma once

// Loudness, peak and correlation measures for the tune tests.

#include <cstdint>
#include <vector>

// Loudness measures of interleaved 16-bit stereo, as a mastering engineer
// would take them: ITU-R BS.1770 integrated loudness (K-weighting, 400 ms
// blocks, absolute and relative gates), true peak by 4x oversampling, and
// the correlation of the two channels.

namespace meter {

// LUFS; -70 or below for silence.
double integrated_lufs(const std::vector<int16_t>& stereo, int rate);

// dBFS of the largest magnitude between the samples, found by 4x
// band-limited interpolation (full scale is 32768).
double true_peak_dbfs(const std::vector<int16_t>& stereo);

// Pearson correlation of left and right: 1 for mono, 0 for unrelated sides.
double stereo_correlation(const std::vector<int16_t>& stereo);

} // namespace meter
