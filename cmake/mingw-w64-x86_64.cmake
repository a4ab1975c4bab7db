# Cross-compiling for 64-bit Windows with Debian's mingw-w64 (posix thread model).
#
# FRIMBLE_WIN32_PREFIX names the folder with the cross-built dependencies
# (scripts/win32-deps prints it); it is searched besides the mingw sysroot.

set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(FRIMBLE_MINGW_TRIPLE x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${FRIMBLE_MINGW_TRIPLE}-gcc-posix)
set(CMAKE_CXX_COMPILER ${FRIMBLE_MINGW_TRIPLE}-g++-posix)
set(CMAKE_RC_COMPILER ${FRIMBLE_MINGW_TRIPLE}-windres)

# try_compile projects read this file again: hand the prefix on to them.
list(APPEND CMAKE_TRY_COMPILE_PLATFORM_VARIABLES FRIMBLE_WIN32_PREFIX)

set(CMAKE_FIND_ROOT_PATH /usr/${FRIMBLE_MINGW_TRIPLE})
if(FRIMBLE_WIN32_PREFIX)
    list(APPEND CMAKE_FIND_ROOT_PATH ${FRIMBLE_WIN32_PREFIX})
endif()
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# CTest runs the Windows test programs under Wine.
set(CMAKE_CROSSCOMPILING_EMULATOR ${CMAKE_CURRENT_LIST_DIR}/../scripts/lib/wine-run)
