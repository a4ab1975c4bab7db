#pragma once

// A driven run as the car's poses (chassis and four wheels) at 30 samples a
// second, quantised as they are kept in best-run.ghost, and the file itself:
// a 32-byte header (magic, format version, header size, a stamp of the room
// and car, sample rate, parts, position scale, sample count, the run's time,
// a CRC-32 of the samples) and 50 bytes a sample. docs/ghost-format.md has
// the layout.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

constexpr int GhostParts = 5; // chassis, then the wheels
constexpr int GhostSampleRate = 30;
constexpr int GhostMaxSeconds = 600; // a longer round stops recording
constexpr int GhostMaxSamples = GhostSampleRate * GhostMaxSeconds + 1;
constexpr size_t GhostHeaderBytes = 32;
constexpr size_t GhostSampleBytes = GhostParts * 10;
constexpr size_t GhostMaxFileBytes = 16u * 1024 * 1024;
constexpr int GhostVersion = 1;
constexpr float GhostPositionScale = 64; // file units per world unit

// Positions in world units; quaternions in ODE's order (w, x, y, z).
struct GhostPose {
    float position[GhostParts][3];
    float orientation[GhostParts][4];
};

// The room and car a run is driven in: their collision shapes and the
// layout of a sample. A ghost of another stamp is of another room.
uint32_t ghost_scene_stamp();

class GhostTrack {
public:
    // The buffer for the longest run is taken here, once.
    GhostTrack();

    void clear() { m_count = 0; }
    int count() const { return m_count; }
    bool full() const { return m_count >= GhostMaxSamples; }
    // Seconds from the first sample to the last.
    float seconds() const;
    // Quantises the pose into the next sample; false when full.
    bool append(const GhostPose& pose);
    // The sample as it reads back.
    void sample(int index, GhostPose& out) const;
    // Between the two samples around t: positions linearly, rotations by
    // slerp; the first pose before the start, the last after the end.
    void pose_at(float seconds, GhostPose& out) const;
    // Takes another track's samples without allocating.
    void copy_from(const GhostTrack& other);

    // The run's time in hundredths of a second, kept in the file.
    long run_centiseconds = 0;

    // The file's bytes.
    void write_file(uint32_t stamp, std::vector<char>& out) const;
    // Reads a file into the track. On false, problem says what is wrong and
    // the track is empty.
    bool read_file(const char* data, size_t size, uint32_t stamp, std::string& problem);

private:
    std::vector<unsigned char> m_bytes;
    int m_count = 0;
};

// The shortest rotation from a to b, t of the way (quaternions in any order
// of components, as long as both use the same).
void slerp(const float a[4], const float b[4], float t, float out[4]);
