#pragma once

#include "mirel/core/Error.h"

// The Windows build's error classes: system texts from FormatMessage, and the
// one message every failed file open gives.

namespace mirel {

class Win32Error : public BaseError {
public:
    // Reads GetLastError() at once, so build it straight after the failing call.
    // The message is the system's text, after "context: " when there is a context.
    explicit Win32Error(const char* context);
};

class FileNotFoundError : public BaseError {
public:
    // "File <path> not found"; a null path is named "<unnamed>".
    explicit FileNotFoundError(const char* path);
};

} // namespace mirel
