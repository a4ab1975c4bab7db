// The error classes' names and fixed messages, print, formatting, and the system texts of PosixError.

#include "mirel/core/Error.h"

#include <cerrno>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#ifdef _WIN32
#include <windows.h>
#endif

namespace mirel {

// Fills in each error's text while the object is being constructed. Fixed texts go through the
// BaseError constructor, while composed ones go through format; PosixError and FileOpenError reach
// it by way of compose, which adds the system's text for an error number. Printing asks the
// virtual name for its caption, so a class without an override, such as ReadStringError, prints as
// "Error".
BaseError::BaseError() { m_message[0] = 0; }

BaseError::BaseError(const char* text) {
    m_message[0] = 0;
    if (!text) return;
    std::strncpy(m_message, text, MaxMessage);
    // strncpy writes no terminator when the text has MaxMessage characters or more, so the last
    // element is set here.
    m_message[MaxMessage] = 0;
}

const char* BaseError::name() const { return "Error"; }

#ifdef _WIN32
// A Windows program has no console to print to: the user sees a message box.
void BaseError::print() const { MessageBoxA(nullptr, message(), name(), MB_OK | MB_ICONERROR | MB_SYSTEMMODAL); }
#else
void BaseError::print() const {
    std::printf("%s: %s\n", name(), message());
    std::fflush(stdout);
}
#endif

void BaseError::printAndExit(int status) const {
    print();
    // std::exit runs the destructors of static objects but not those of locals still on the stack.
    std::exit(status);
}

void BaseError::format(const char* fmt, ...) {
    va_list args;
    va_start(args, fmt);
    std::vsnprintf(m_message, sizeof m_message, fmt, args);
    va_end(args);
}

Assertion::Assertion(const char* expression, const char* reason, const char* file, int line) {
    // Null strings become empty ones, since passing null to %s is undefined.
    format("%s, line %d:\r\nExpression: %s\r\nReason: %s", file ? file : "", line, expression ? expression : "",
           reason ? reason : "");
}

const char* Assertion::name() const { return "Assertion failure"; }

void checkCondition(bool condition, const char* expression, const char* reason, const char* file, int line) {
    if (condition) return;
    throw Assertion(expression, reason, file, line);
}

PosixError::PosixError(const char* context) { compose(errno, context); }

PosixError::PosixError(int error, const char* context) { compose(error, context); }

// Without a context the message is the system text alone.
void PosixError::compose(int error, const char* context) {
    const char* text = std::strerror(error);
    if (context)
        format("%s: %s", context, text);
    else
        format("%s", text);
}

// The default PosixError base leaves the message empty, and compose fills it at the end. With
// "a.txt" and ENOENT, Linux gives "Error opening a.txt: No such file or directory".
FileOpenError::FileOpenError(const char* path) {
    // errno is saved first because the formatting below may change it.
    int error = errno;
    char context[MaxMessage + 1];
    std::snprintf(context, sizeof context, "Error opening %s", path ? path : "<unnamed>");
    compose(error, context);
}

DataInflationError::DataInflationError() : BaseError("Corrupt compressed data") {}
DataInflationError::DataInflationError(const char* text) : BaseError(text) {}
const char* DataInflationError::name() const { return "Decompression error"; }

WriteStringError::WriteStringError() : BaseError("String write failed!") {}
const char* WriteStringError::name() const { return "fuckup"; }

ReadStringError::ReadStringError() : BaseError("Failed to read length-encoded string") {}

DataSourceSeekError::DataSourceSeekError() : BaseError("Data source doesn't support seeking") {}

MemoryDataSinkFullError::MemoryDataSinkFullError() : BaseError("MemoryDataSink full with data still to write") {}

} // namespace mirel
