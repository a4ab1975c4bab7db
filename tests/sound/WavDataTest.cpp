// Finding the samples of a WAV image, and what is refused.

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "sound/WavData.h"
#include "tests/sound/TestAudio.h"

namespace {

// Builds a small valid WAV image in memory, then changes copies of it byte by byte to check what
// parse_wav finds and what it turns down. The valid image holds five 16-bit samples, 10 bytes from
// offset 44. bad_cases edits a fresh copy for each refusal, while the accepting tests compare
// pointer, frame count and rate with the known layout. The offsets hold only while make_wav puts a
// 16-byte fmt chunk directly before data.
std::vector<uint8_t> good_wav() { return make_wav({100, -200, 300, -400, 500}, 22050); }

// Stores v lowest byte first, as WAV does, over bytes that must already exist: nothing here grows
// the vector.
void set32(std::vector<uint8_t>& w, size_t at, uint32_t v) {
    for (int i = 0; i < 4; ++i) w[at + i] = static_cast<uint8_t>(v >> (8 * i));
}

void set16(std::vector<uint8_t>& w, size_t at, uint16_t v) {
    w[at] = static_cast<uint8_t>(v);
    w[at + 1] = static_cast<uint8_t>(v >> 8);
}

// Offsets in make_wav's layout.
const size_t FormatTag = 20, Channels = 22, Rate = 24, Bits = 34, DataId = 36, DataSize = 40, Samples = 44;

struct BadCase {
    const char* what;
    std::vector<uint8_t> image;
};

std::vector<BadCase> bad_cases() {
    std::vector<BadCase> cases;
    auto edit = [&](const char* what, auto change) {
        std::vector<uint8_t> w = good_wav();
        change(w);
        cases.push_back({what, w});
    };
    cases.push_back({"empty", {}});
    edit("cut inside the RIFF header", [](auto& w) { w.resize(10); });
    edit("not RIFF", [](auto& w) { std::memcpy(w.data(), "RIFX", 4); });
    edit("not WAVE", [](auto& w) { std::memcpy(w.data() + 8, "AVI ", 4); });
    edit("float samples", [](auto& w) { set16(w, FormatTag, 3); });
    edit("stereo", [](auto& w) { set16(w, Channels, 2); });
    edit("8-bit", [](auto& w) { set16(w, Bits, 8); });
    edit("rate 0", [](auto& w) { set32(w, Rate, 0); });
    // The fmt size sits at offset 16; 8 ends the chunk at 28, before the bits field at 34.
    edit("fmt shorter than PCM needs", [](auto& w) { set32(w, 16, 8); });
    edit("fmt cut by the end", [](auto& w) { w.resize(30); });
    edit("no data chunk", [](auto& w) { std::memcpy(w.data() + DataId, "LIST", 4); });
    edit("empty data chunk", [](auto& w) { set32(w, DataSize, 0); });
    edit("one byte of data", [](auto& w) { w.resize(Samples + 1); });
    // Added to a 32-bit offset, this size would wrap round instead of passing the end.
    edit("chunk longer than the image before data", [](auto& w) {
        std::memcpy(w.data() + 12, "LIST", 4);
        set32(w, 16, 0xffffffffu);
    });
    // data before fmt: the format is unknown when the samples come
    edit("data before fmt", [](auto& w) {
        // Both chunks are copied out before the resize drops them: 24 bytes of fmt, 18 of data.
        std::vector<uint8_t> fmt(w.begin() + 12, w.begin() + 36);
        std::vector<uint8_t> data(w.begin() + 36, w.end());
        w.resize(12);
        w.insert(w.end(), data.begin(), data.end());
        w.insert(w.end(), fmt.begin(), fmt.end());
    });
    return cases;
}

} // namespace

TEST(WavData, FindsTheSamples) {
    std::vector<uint8_t> w = good_wav();
    PcmData pcm;
    ASSERT_TRUE(parse_wav(w.data(), w.size(), pcm));
    EXPECT_EQ(pcm.bytes, w.data() + Samples);
    EXPECT_EQ(pcm.frames, 5);
    EXPECT_EQ(pcm.rate, 22050);
}

TEST(WavData, SkipsOtherChunksWithTheirPadding) {
    // An odd-sized chunk between fmt and data carries a pad byte.
    std::vector<uint8_t> w = good_wav();
    // The size field says 3 and leaves out the pad byte, yet the chunk moves the samples by 12,
    // from 44 to 56.
    std::vector<uint8_t> extra = {'L', 'I', 'S', 'T', 3, 0, 0, 0, 'a', 'b', 'c', 0};
    w.insert(w.begin() + DataId, extra.begin(), extra.end());
    PcmData pcm;
    ASSERT_TRUE(parse_wav(w.data(), w.size(), pcm));
    EXPECT_EQ(pcm.bytes, w.data() + Samples + extra.size());
    EXPECT_EQ(pcm.frames, 5);
}

TEST(WavData, TakesACutDataChunkInWholeSamples) {
    std::vector<uint8_t> w = good_wav();
    w.resize(Samples + 7); // the header still claims 10 bytes
    PcmData pcm;
    ASSERT_TRUE(parse_wav(w.data(), w.size(), pcm));
    EXPECT_EQ(pcm.frames, 3);
}

TEST(WavData, RefusesWhatItCannotPlay) {
    for (const BadCase& c : bad_cases()) {
        PcmData pcm;
        EXPECT_FALSE(parse_wav(c.image.data(), c.image.size(), pcm)) << c.what;
    }
}
