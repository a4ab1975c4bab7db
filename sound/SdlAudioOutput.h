#pragma once

// The SDL audio device the mixer plays through.

#include <cstdint>

class Mixer;

// The mixer's way out: SDL's audio subsystem on one named driver, its
// default device opened for 16-bit stereo at the mixer's rate. Nothing else
// of SDL is started, and SDL installs no signal handlers.
class SdlAudioOutput {
public:
    static constexpr int BufferFrames = 1024; // about 23 ms, so what is heard follows the rows closely

    enum Result {
        Started,
        DriverFailed, // the driver is unknown or does not start
        DeviceFailed, // the driver started but no device opened
    };

    explicit SdlAudioOutput(Mixer& mixer);
    ~SdlAudioOutput();
    SdlAudioOutput(const SdlAudioOutput&) = delete;
    SdlAudioOutput& operator=(const SdlAudioOutput&) = delete;

    // A driver counts as started only once its device opens: some drivers
    // start on machines without a sound card and fail only at the device.
    Result start(const char* driver);
    // Tries the system's own outputs in SDL's order, leaving out the ones
    // that make no sound ("dummy", "disk") and `skip`, until one opens.
    Result start_default(const char* skip);
    void close();

    bool running() const { return m_device != 0; }
    const char* driver() const { return m_driver; } // empty when not running
    int buffer_frames() const { return m_bufferFrames; }

private:
    Mixer& m_mixer;
    uint32_t m_device = 0;
    int m_bufferFrames = 0;
    char m_driver[32] = {};
};
