#pragma once

// The engine's status codes and their messages.

#include <cstdint>

namespace Tesk {

// Every engine operation that can fail returns one of these; 0 is success.
using Status = int32_t;

enum : Status {
    Ok = 0,
    Unspecified = 1,
    Unimplemented = 2,
    WindowFailed = 3,
    RendererUnavailable = 4,
    NoVideoMode = 5,
    VideoModeChangeFailed = 6,
    WindowTooLarge = 7,
    NoPixelFormat = 8,
    NoContext = 9,
    NoDisplay = 10,
    NoImageUpdate = 11,
    OutOfMemory = 12,
    InvalidEnum = 13,
    OutOfRange = 14,
    InvalidOperation = 15,
    StackOverflow = 16,
    StackUnderflow = 17,
};

// The fixed text for a status; never fails ("A mysterious error occurred"
// for codes outside the table).
const char* status_message(Status status);

} // namespace Tesk
