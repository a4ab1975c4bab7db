// Silences ODE's messages and prints its errors and debug aborts before it ends the process.

#include "sim/OdeHandlers.h"

#include <cstdarg>
#include <cstdio>

#include <ode/ode.h>

namespace {

void ignore_message(int, const char*, va_list) {}

// ODE ends the process when this returns, so this is the one word it leaves.
void report_failure(int, const char* text, va_list arguments) {
    std::fputs("ODE error: ", stderr);
    std::vfprintf(stderr, text, arguments);
    std::fputc('\n', stderr);
    std::fflush(stderr);
}

} // namespace

void install_ode_handlers() {
    dSetErrorHandler(report_failure);
    dSetDebugHandler(report_failure);
    dSetMessageHandler(ignore_message);
}
