#pragma once

// Included first in every C++ source of the Windows build. <GL/gl.h> brings
// in <windows.h>, whose minwindef.h defines near and far as empty macros for
// 16-bit code; they would erase ordinary names such as a camera's near and
// far planes. Taking <windows.h> once here and dropping the two macros keeps
// them out of every file, since its include guards stop them coming back.

#include <windows.h>

#undef near
#undef far
