// The fixed message of every engine status code.

#include "tesk/Status.h"

namespace Tesk {

namespace {
// Indexed directly by status code, so the order must match the Status enum: entry 12 is the text
// for OutOfMemory. A new code needs its text at the same position.
const char* const Messages[] = {
    "OK",
    "An unspecified error occurred",
    "An unimplemented function was called",
    "Unable to create a display window",
    "Unable to access the rendering interface (OpenGL or Direct3D)",
    "Couldn't find a suitable video mode",
    "Couldn't change the video mode",
    "The display window will not fit on the screen",
    "Couldn't find a suitable output pixel format",
    "Couldn't create a rendering context",
    "Unable to access the display",
    "Unable to find a working X11 image update method",
    "Out of memory",
    "An invalid enum value was used",
    "A numeric argument was out of range",
    "A requested operation is not allowed in the current state",
    "A requested operation would have caused a stack overflow",
    "A requested operation would have caused a stack underflow",
};
constexpr int MessageCount = sizeof Messages / sizeof Messages[0];
} // namespace

const char* status_message(Status status) {
    // Status is a signed integer, so both ends need a test before it can index the table. The 18
    // entries cover codes 0 to 17; -1 and 18 get the fallback text.
    if (status < 0 || status >= MessageCount) return "A mysterious error occurred";
    return Messages[status];
}

} // namespace Tesk
