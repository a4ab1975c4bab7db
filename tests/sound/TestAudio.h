#pragma once

// Test audio: WAV images, known signals, temporary files and the disk output.

#include <cstdint>
#include <string>
#include <vector>

// A RIFF WAVE image of 16-bit PCM samples.
std::vector<uint8_t> make_wav(const std::vector<int16_t>& samples, int rate, int channels = 1, int bits = 16);
// n copies of one value: a signal whose every mixed frame is known exactly.
std::vector<int16_t> constant_samples(int n, int16_t value);

// A new empty file for SDL's disk driver, removed by the destructor.
class TempFile {
public:
    TempFile();
    ~TempFile();
    TempFile(const TempFile&) = delete;
    TempFile& operator=(const TempFile&) = delete;
    const std::string& path() const { return m_path; }

private:
    std::string m_path;
};

// Every 16-bit value of a raw file.
std::vector<int16_t> read_samples(const std::string& path);

// Points SDL's disk driver at path; paced in real time unless unpaced.
void use_disk_output(const std::string& path, bool paced = true);

void sleep_seconds(double seconds);
