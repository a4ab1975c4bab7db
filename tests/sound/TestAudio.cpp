// WAV images, sample files and the disk output for the sound tests.

#include "tests/sound/TestAudio.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <thread>
#include <unistd.h>

namespace {

// Low byte first, as RIFF requires: 1000 is written as 0xe8 0x03. Masking keeps negative samples
// right, so -2 becomes 0xfe 0xff.
void put16(std::vector<uint8_t>& out, int v) {
    out.push_back(static_cast<uint8_t>(v & 0xff));
    out.push_back(static_cast<uint8_t>((v >> 8) & 0xff));
}

void put32(std::vector<uint8_t>& out, uint32_t v) {
    put16(out, static_cast<int>(v & 0xffff));
    put16(out, static_cast<int>(v >> 16));
}

// Copies exactly four characters without a terminator, so id must hold at least four.
void put_id(std::vector<uint8_t>& out, const char* id) {
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>(id[i]));
}

} // namespace

std::vector<uint8_t> make_wav(const std::vector<int16_t>& samples, int rate, int channels, int bits) {
    const uint32_t dataBytes = static_cast<uint32_t>(samples.size() * 2);
    std::vector<uint8_t> out;
    put_id(out, "RIFF");
    // The RIFF size counts everything after itself: 36 bytes plus the data. With 100 samples that
    // is 236, in an image of 244 bytes.
    put32(out, 4 + 8 + 16 + 8 + dataBytes);
    put_id(out, "WAVE");
    put_id(out, "fmt ");
    put32(out, 16);
    put16(out, 1); // PCM
    put16(out, channels);
    put32(out, static_cast<uint32_t>(rate));
    put32(out, static_cast<uint32_t>(rate * channels * bits / 8));
    put16(out, channels * bits / 8);
    put16(out, bits);
    put_id(out, "data");
    put32(out, dataBytes);
    for (int16_t s : samples) put16(out, s);
    return out;
}

std::vector<int16_t> constant_samples(int n, int16_t value) {
    return std::vector<int16_t>(static_cast<size_t>(n), value);
}

TempFile::TempFile() {
    // mkstemp writes the chosen name over the X's, so this must be a writable array and not a
    // pointer to a literal.
    char name[] = "/tmp/frimble-sound-XXXXXX";
    int fd = mkstemp(name);
    if (fd >= 0) close(fd);
    m_path = name;
}

TempFile::~TempFile() { std::remove(m_path.c_str()); }

std::vector<int16_t> read_samples(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // An odd last byte is dropped by the division.
    std::vector<int16_t> samples(bytes.size() / 2);
    for (size_t i = 0; i < samples.size(); ++i) {
        // Going through uint8_t stops a signed char from extending its sign: 0xe8 would otherwise
        // fill the upper bits and spoil the high byte.
        unsigned lo = static_cast<uint8_t>(bytes[2 * i]);
        unsigned hi = static_cast<uint8_t>(bytes[2 * i + 1]);
        samples[i] = static_cast<int16_t>(lo | (hi << 8));
    }
    return samples;
}

void use_disk_output(const std::string& path, bool paced) {
    setenv("SDL_DISKAUDIOFILE", path.c_str(), 1);
    // The environment belongs to the whole process, so a delay left by an earlier unpaced call has
    // to be removed.
    if (paced)
        unsetenv("SDL_DISKAUDIODELAY");
    else
        setenv("SDL_DISKAUDIODELAY", "0", 1);
}

void sleep_seconds(double seconds) { std::this_thread::sleep_for(std::chrono::duration<double>(seconds)); }
