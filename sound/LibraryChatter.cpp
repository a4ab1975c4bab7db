// Drops SDL's and ALSA's log messages and mutes standard error while a driver starts.

#include "sound/LibraryChatter.h"

#include <SDL.h>

#include <cstdio>

#if defined(__unix__)
#include <dlfcn.h>
#include <fcntl.h>
#include <unistd.h>
#endif

namespace {

void SDLCALL drop_sdl_message(void*, int, SDL_LogPriority, const char*) {}

#if defined(__unix__)
// snd_lib_error_handler_t; ALSA is looked up at run time, as SDL itself
// loads it, so the program does not link it.
extern "C" void drop_alsa_message(const char*, int, const char*, int, const char*, ...) {}
using AlsaHandler = void (*)(const char*, int, const char*, int, const char*, ...);
using SetAlsaHandler = int (*)(AlsaHandler);

void silence_alsa() {
    // Kept open for good: the handler is ALSA's global state, and it must
    // survive SDL unloading the library when its audio subsystem quits.
    void* alsa = dlopen("libasound.so.2", RTLD_NOW | RTLD_LOCAL);
    if (!alsa) return;
    auto set = reinterpret_cast<SetAlsaHandler>(dlsym(alsa, "snd_lib_error_set_handler"));
    if (set) set(drop_alsa_message);
}
#endif

} // namespace

void silence_library_logs() {
    static bool done = false;
    if (done) return;
    done = true;
    SDL_LogSetOutputFunction(drop_sdl_message, nullptr);
#if defined(__unix__)
    silence_alsa();
#endif
}

MutedStderr::MutedStderr() {
#if defined(__unix__)
    std::fflush(stderr);
    int null = open("/dev/null", O_WRONLY | O_CLOEXEC);
    if (null < 0) return;
    m_saved = dup(STDERR_FILENO);
    if (m_saved >= 0 && dup2(null, STDERR_FILENO) < 0) {
        close(m_saved);
        m_saved = -1;
    }
    close(null);
#endif
}

MutedStderr::~MutedStderr() {
#if defined(__unix__)
    if (m_saved < 0) return;
    std::fflush(stderr);
    dup2(m_saved, STDERR_FILENO);
    close(m_saved);
#endif
}
