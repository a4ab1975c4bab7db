// Win32Error and FileNotFoundError: messages from the system's error texts.

#include "mirel/core/Win32Error.h"

#include <windows.h>

namespace mirel {

Win32Error::Win32Error(const char* context) {
    DWORD code = GetLastError();
    char text[MaxMessage + 1];
    DWORD length = FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr, code,
                                  MAKELANGID(LANG_NEUTRAL, SUBLANG_DEFAULT), text, sizeof text, nullptr);
    // The system ends its texts with a line break, which would sit inside
    // "context: text" and at the end of every report.
    while (length > 0 && (text[length - 1] == '\n' || text[length - 1] == '\r' || text[length - 1] == ' ')) --length;
    text[length] = 0;
    if (context)
        format("%s: %s", context, text);
    else
        format("%s", text);
}

FileNotFoundError::FileNotFoundError(const char* path) { format("File %s not found", path ? path : "<unnamed>"); }

} // namespace mirel
