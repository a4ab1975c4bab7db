// The records' two file readers on hostile input: the first byte picks the
// best-times text or the ghost file. What the text reader keeps must be sound
// records that write out and read back unchanged; a ghost file accepted must
// have exactly its samples, replay at any time and write out again.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "app/records/BestTimes.h"
#include "app/records/GhostTrack.h"

namespace {

void best_times(const char* text, size_t size) {
    BestTimes times;
    char problem[160];
    parse_best_times(text, size, times, problem, sizeof problem);
    if (times.count < 0 || times.count > BestTimesKept) __builtin_trap();
    for (int i = 0; i < times.count; i++) {
        const BestTime& r = times.records[i];
        if (r.centiseconds < 0 || r.centiseconds > MaxCentiseconds) __builtin_trap();
        if (!valid_date(r.date, std::string(r.date).size())) __builtin_trap();
        if (i > 0 && better(r, times.records[i - 1])) __builtin_trap();
    }
    char out[1024];
    const size_t n = format_best_times(times, out, sizeof out);
    if (n == 0) __builtin_trap();
    BestTimes again;
    parse_best_times(out, n, again, problem, sizeof problem);
    if (problem[0] != '\0' || again.count != times.count) __builtin_trap();
    for (int i = 0; i < times.count; i++)
        if (!same_record(again.records[i], times.records[i])) __builtin_trap();
}

void ghost(const char* data, size_t size) {
    static GhostTrack track;
    std::string problem;
    const uint32_t stamp = ghost_scene_stamp();
    if (!track.read_file(data, size, stamp, problem)) {
        if (problem.empty() || track.count() != 0) __builtin_trap();
        return;
    }
    if (track.count() < 1 || track.count() > GhostMaxSamples) __builtin_trap();
    for (float t : {-1.0f, 0.0f, 0.017f, track.seconds() * 0.5f, track.seconds(), 1e9f}) {
        GhostPose pose;
        track.pose_at(t, pose);
        for (const auto& q : pose.orientation)
            if (!(std::fabs(q[0] * q[0] + q[1] * q[1] + q[2] * q[2] + q[3] * q[3] - 1) < 1e-3f)) __builtin_trap();
    }
    std::vector<char> bytes;
    track.write_file(stamp, bytes);
    static GhostTrack again;
    if (!again.read_file(bytes.data(), bytes.size(), stamp, problem) || again.count() != track.count())
        __builtin_trap();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1) return 0;
    const char* rest = reinterpret_cast<const char*>(data + 1);
    if (data[0] & 1)
        ghost(rest, size - 1);
    else
        best_times(rest, size - 1);
    return 0;
}
