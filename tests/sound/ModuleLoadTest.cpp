// Loading modules, samples and streams through the sound system, without an
// output: what loads, what fails, and with which text.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "mirel/core/Error.h"
#include "mirel/core/MemoryDataSource.h"
#include "sound/SoundFlags.h"
#include "sound/SoundModule.h"
#include "sound/SoundSample.h"
#include "sound/SoundStream.h"
#include "sound/SoundSystem.h"
#include "sound/XmCheck.h"
#include "tests/sound/TestAudio.h"
#include "tests/sound/XmFixture.h"

namespace {

// A source that hands out at most a few bytes per read and does not know
// its length, like a decompressing archive member.
class TrickleSource : public mirel::DataSource {
public:
    // Takes the bytes by value and moves them in, so the source owns its data and the caller's
    // vector can be used again.
    explicit TrickleSource(std::vector<uint8_t> data) : m_data(std::move(data)) {}
    int read() override { return m_at < m_data.size() ? m_data[m_at++] : -1; }
    int read(void* buffer, int count) override {
        // The end is reported as -1, not as a count of 0, which matches the single-byte read().
        if (m_at >= m_data.size()) return -1;
        // With 20 bytes left and 4096 asked for, the reads return 7, 7, 6 and then -1. A loader
        // that takes a short read for the end would stop after the first 7.
        size_t n = std::min({static_cast<size_t>(count), m_data.size() - m_at, size_t{7}});
        std::memcpy(buffer, m_data.data() + m_at, n);
        m_at += n;
        return static_cast<int>(n);
    }

private:
    std::vector<uint8_t> m_data;
    size_t m_at = 0;
};

// Turns the outcome of a load into text, so a test can compare success and failure in one line. A
// loaded module is freed at once by the unique_ptr. Only mirel::BaseError is caught; another
// exception type would fail the test by itself. Returning std::string copies the message while the
// exception still exists.
std::string load_error(mirel::DataSource& source, int size) {
    try {
        std::unique_ptr<SoundModule> m(SoundSystem::instance()->load_module(source, 0, size));
    } catch (const mirel::BaseError& e) {
        return e.message();
    }
    return "loaded";
}

std::string load_error(const std::vector<uint8_t>& data, int size) {
    mirel::MemoryDataSource source(data.data(), static_cast<int>(data.size()), false);
    return load_error(source, size);
}

class ModuleLoad : public ::testing::Test {
protected:
    // The sound system is one shared instance, so each test shuts it down for the next one. This
    // also runs after a failed ASSERT, and by then the modules, samples and streams local to the
    // test body are already destroyed.
    void TearDown() override { SoundSystem::instance()->shutdown(); }
};

} // namespace

TEST_F(ModuleLoad, BadDataGivesTheSystemsText) {
    std::vector<uint8_t> xm = make_xm(XmFixture());
    std::vector<uint8_t> garbage(4096);
    // A fixed seed gives the same garbage on every run, so a failure can be repeated.
    uint32_t seed = 12345;
    for (uint8_t& b : garbage) {
        seed = seed * 1103515245u + 12345u;
        // Bits 16 to 23 are used because the low bits of such a generator repeat after short
        // periods. The first seed becomes 3554416254, which gives the byte 220.
        b = static_cast<uint8_t>(seed >> 16);
    }
    struct Case {
        const char* what;
        std::vector<uint8_t> data;
    } cases[] = {
        {"garbage", garbage},
        {"empty", {}},
        {"cut in the header", std::vector<uint8_t>(xm.begin(), xm.begin() + 50)},
        {"cut after the order table", std::vector<uint8_t>(xm.begin(), xm.begin() + 336)},
        {"cut in the pattern", std::vector<uint8_t>(xm.begin(), xm.begin() + 350)},
        {"cut in the instrument", std::vector<uint8_t>(xm.begin(), xm.begin() + 500)},
        {"last sample byte missing", std::vector<uint8_t>(xm.begin(), xm.end() - 1)},
    };
    // The size passed is the true length of each cut, so the refusal must come from the content
    // and not from a size that disagrees with the source.
    for (const Case& c : cases)
        EXPECT_EQ(load_error(c.data, static_cast<int>(c.data.size())), "Unable to load module.") << c.what;
}

TEST_F(ModuleLoad, ReadsTheWholeSourceOrTheSizeGiven) {
    std::vector<uint8_t> xm = make_xm(XmFixture());
    const int size = static_cast<int>(xm.size());

    EXPECT_EQ(load_error(xm, -1), "loaded");
    EXPECT_EQ(load_error(xm, size), "loaded");
    EXPECT_EQ(load_error(xm, size + 1000), "loaded") << "asking for more than there is";
    // The source still holds the last byte here, unlike in the cut data of the test above. Only a
    // loader that stops at the given size sees an incomplete module.
    EXPECT_EQ(load_error(xm, size - 1), "Unable to load module.") << "the size given must be honoured";

    TrickleSource trickle(xm);
    EXPECT_EQ(load_error(trickle, -1), "loaded") << "a source of unknown length, read in short pieces";

    // -1 reads what is left from the current position.
    std::vector<uint8_t> prefixed(10, 0xee);
    prefixed.insert(prefixed.end(), xm.begin(), xm.end());
    mirel::MemoryDataSource source(prefixed.data(), static_cast<int>(prefixed.size()), false);
    // The ten 0xee bytes are no module header, so a loader that rewound the source, or counted
    // from its start, would fail here.
    source.seek(10);
    EXPECT_EQ(load_error(source, -1), "loaded");
}

// A member that inflates to gigabytes must not be taken in whole: the
// loader stops at its bound instead of growing its buffer until the heap
// gives out.
TEST_F(ModuleLoad, EndlessOrHugeSourcesAreRefused) {
    class Zeros : public mirel::DataSource {
    public:
        int read() override { return 0; }
        // Fills every request completely and never returns -1, so only the loader's own bound can
        // end the reading.
        int read(void* buffer, int count) override {
            std::memset(buffer, 0, static_cast<size_t>(count));
            return count;
        }
    };
    Zeros endless;
    EXPECT_EQ(load_error(endless, -1), "Sound data too large");
    Zeros huge;
    // Here the size is stated outright, as 2147483647, the largest 32-bit int, whereas -1 above
    // leaves the loader to find the end itself.
    EXPECT_EQ(load_error(huge, 0x7fffffff), "Sound data too large") << "refused before anything is read";
}

TEST_F(ModuleLoad, LoadedModuleIsQuietUntilPlayed) {
    std::vector<uint8_t> xm = make_xm(XmFixture());
    mirel::MemoryDataSource source(xm.data(), static_cast<int>(xm.size()), false);
    std::unique_ptr<SoundModule> m(SoundSystem::instance()->load_module(source, 4, -1));
    EXPECT_FALSE(m->is_playing());
    EXPECT_EQ(m->get_order(), 0);
    EXPECT_EQ(m->get_row(), 0);
    // The speed must be known straight after loading, before a row has been played.
    EXPECT_EQ(m->get_speed(), 6);
}

TEST(XmCheck, EveryCutOfAModuleIsIncomplete) {
    XmFixture f;
    f.channels = 4;
    std::vector<uint8_t> xm = make_xm(f);
    // The whole module has to pass first; otherwise a checker that refuses everything would
    // satisfy the loop below.
    ASSERT_TRUE(xm_is_complete(xm.data(), xm.size()));
    // ASSERT ends the test at the first cut that is wrongly accepted, instead of printing a
    // failure for every length after it.
    for (size_t n = 17; n < xm.size(); ++n)
        ASSERT_FALSE(xm_is_complete(xm.data(), n)) << "cut at " << n << " of " << xm.size();

    std::vector<uint8_t> longer = xm;
    longer.resize(xm.size() + 100, 0);
    EXPECT_TRUE(xm_is_complete(longer.data(), longer.size())) << "trailing bytes are harmless";
}

TEST(XmCheck, SizeFieldsPointingPastTheEndAreCaught) {
    std::vector<uint8_t> xm = make_xm(XmFixture());
    const size_t patternHeader = 336;
    // The packed size is a little-endian 16-bit value at offset 7 of the 9-byte pattern header.
    // Bytes 0x40 0x01 would mean 320, putting the instrument at 336 + 9 + 320 = 665. This relies
    // on the fixture writing a single pattern directly before the instrument.
    const size_t instrument = patternHeader + 9 + (xm[patternHeader + 7] | (xm[patternHeader + 8] << 8));
    // The sample header follows the 263-byte instrument header. If the fixture's layout changes,
    // these offsets must change with it, or the cases below overwrite other fields.
    const size_t sampleHeader = instrument + 263;
    struct Case {
        const char* what;
        size_t at;
        size_t width;
        // Values are little-endian and only the first width bytes are copied. 0x00 0x10 0 0 is
        // 4096, while four 0xff bytes also catch a checker whose 32-bit sum of offset and length
        // wraps round.
        uint8_t bytes[4];
    } cases[] = {
        {"header size", 60, 4, {0xff, 0xff, 0xff, 0xff}},
        {"pattern header length", patternHeader, 4, {0xff, 0xff, 0xff, 0x7f}},
        {"packed pattern size", patternHeader + 7, 2, {0xff, 0xff}},
        {"instrument header size", instrument, 4, {0x00, 0x10, 0, 0}},
        {"sample length", sampleHeader, 4, {0xff, 0xff, 0xff, 0xff}},
    };
    for (const Case& c : cases) {
        // A fresh copy for each case keeps exactly one field wrong at a time.
        std::vector<uint8_t> bad = xm;
        std::memcpy(bad.data() + c.at, c.bytes, c.width);
        EXPECT_FALSE(xm_is_complete(bad.data(), bad.size())) << c.what;
    }
}

TEST(XmCheck, AdpcmSamplesAreCountedPacked) {
    // ModPlug's packed 8-bit samples store a 16-byte table and two samples a byte.
    XmFixture f;
    f.wave_length = 64;
    std::vector<uint8_t> xm = make_xm(f);
    // Counted back from the end of the file: 64 bytes of sample data, the 22-byte sample name,
    // then the reserved byte just before the name.
    const size_t reserved = xm.size() - 64 - 22 - 1;
    // The type byte lies three bytes before the reserved one. Checking it proves the offset before
    // the byte is overwritten.
    ASSERT_EQ(xm[reserved - 3], 1) << "not the sample type byte";
    xm[reserved] = 0xad;
    // The 64 samples now need 16 + 32 = 48 bytes, so the module is complete 16 bytes earlier,
    // although its length field still says 64. Testing this size and one byte less pins the count
    // from both sides.
    const size_t packed = xm.size() - 64 + 16 + 32;
    EXPECT_TRUE(xm_is_complete(xm.data(), packed));
    EXPECT_FALSE(xm_is_complete(xm.data(), packed - 1));
}

TEST_F(ModuleLoad, SamplesAndStreamsLoadWavAndRefuseTheRest) {
    SoundSystem* sound = SoundSystem::instance();
    std::vector<uint8_t> wav = make_wav(constant_samples(100, 1000), 22050);
    std::vector<uint8_t> junk(64, 0x55);

    // A braced list in a range-for must have a single element type, hence the explicit int around
    // SoundLoop.
    for (int flags : {0, int{SoundLoop}, SoundPositional | SoundLoop}) {
        mirel::MemoryDataSource a(wav.data(), static_cast<int>(wav.size()), false);
        std::unique_ptr<SoundSample> sample(sound->load_sample(a, flags, -1));
        // The stream gets its own source because loading the sample has already read from the
        // first one. Being declared after its source, the stream is also destroyed before it.
        mirel::MemoryDataSource b(wav.data(), static_cast<int>(wav.size()), false);
        std::unique_ptr<SoundStream> stream(sound->open_stream(b, flags, -1));
        EXPECT_NE(sample, nullptr);
        EXPECT_NE(stream, nullptr);
    }

    mirel::MemoryDataSource a(junk.data(), static_cast<int>(junk.size()), false);
    try {
        // Deleting the result avoids a leak if junk is accepted after all. ADD_FAILURE does not
        // end the test, so the stream half still runs.
        delete sound->load_sample(a, 0, -1);
        ADD_FAILURE() << "junk loaded as a sample";
    } catch (const mirel::BaseError& e) {
        EXPECT_STREQ(e.message(), "Unable to load sample.");
    }
    mirel::MemoryDataSource b(junk.data(), static_cast<int>(junk.size()), false);
    try {
        delete sound->open_stream(b, 0, -1);
        ADD_FAILURE() << "junk opened as a stream";
    } catch (const mirel::BaseError& e) {
        EXPECT_STREQ(e.message(), "Unable to open stream.");
    }
}

TEST_F(ModuleLoad, StreamFromAFile) {
    TempFile file;
    std::vector<uint8_t> wav = make_wav(constant_samples(100, 1000), 22050);
    FILE* f = std::fopen(file.path().c_str(), "wb");
    ASSERT_NE(f, nullptr);
    std::fwrite(wav.data(), 1, wav.size(), f);
    // Closing the file writes out what is still buffered, so the stream opened next finds the
    // complete WAV.
    std::fclose(f);

    std::unique_ptr<SoundStream> stream(SoundSystem::instance()->open_stream(file.path().c_str()));
    EXPECT_NE(stream, nullptr);

    try {
        delete SoundSystem::instance()->open_stream("/nonexistent/frimble.wav");
        ADD_FAILURE() << "a missing file opened";
    } catch (const mirel::BaseError& e) {
        // rfind with position 0 can match only at the start, so this is a prefix test. The rest of
        // the message may differ between systems and is shown only on failure.
        EXPECT_EQ(std::string(e.message()).rfind("Error opening /nonexistent/frimble.wav: ", 0), 0u) << e.message();
    }
}

TEST_F(ModuleLoad, SetFlagsIsNotImplementedAnywhere) {
    SoundSystem* sound = SoundSystem::instance();
    std::vector<uint8_t> xm = make_xm(XmFixture());
    std::vector<uint8_t> wav = make_wav(constant_samples(10, 1), 44100);
    mirel::MemoryDataSource s1(xm.data(), static_cast<int>(xm.size()), false);
    mirel::MemoryDataSource s2(wav.data(), static_cast<int>(wav.size()), false);
    mirel::MemoryDataSource s3(wav.data(), static_cast<int>(wav.size()), false);
    std::unique_ptr<SoundModule> module(sound->load_module(s1, 0, -1));
    std::unique_ptr<SoundSample> sample(sound->load_sample(s2, 0, -1));
    std::unique_ptr<SoundStream> stream(sound->open_stream(s3, 0, -1));

    // All three classes must give this same text, even though it names only FmodSample.
    const char* text = "FmodSample::set_flags - not implemented.  yell at dorn.";
    const int flags = 2;
    // Takes any callable and returns the message it throws, or "no error", so a set_flags that
    // silently succeeds shows up as a mismatch.
    auto message = [&](auto call) -> std::string {
        try {
            call();
        } catch (const mirel::BaseError& e) {
            return e.message();
        }
        return "no error";
    };
    EXPECT_EQ(message([&] { module->set_flags(flags); }), text);
    EXPECT_EQ(message([&] { sample->set_flags(flags); }), text);
    EXPECT_EQ(message([&] { stream->set_flags(flags); }), text);
}
