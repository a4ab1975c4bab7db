#pragma once

// Keeps the sound libraries' own diagnostics off the terminal: probing for an
// output on a machine without a sound card makes ALSA, sndio and friends
// print a dozen lines before the game's own one-line message.

// Hands SDL's log and ALSA's error reports to handlers that drop them; once
// per process, safe to call again.
void silence_library_logs();

// Points standard error at the null device for a scope, for the libraries
// that write there directly while a driver is started. Nothing else runs on
// another thread meanwhile: the audio thread starts only once a device opens.
class MutedStderr {
public:
    MutedStderr();
    ~MutedStderr();
    MutedStderr(const MutedStderr&) = delete;
    MutedStderr& operator=(const MutedStderr&) = delete;

private:
    int m_saved = -1; // the original standard error, or -1 when nothing was redirected
};
