# The Windows build's outside libraries: the static ones scripts/win32-deps
# cross-built into FRIMBLE_WIN32_PREFIX, and the system's import libraries,
# under the same imported-target names as the Linux build's.

if(NOT FRIMBLE_WIN32_PREFIX)
    message(FATAL_ERROR "Set FRIMBLE_WIN32_PREFIX to the folder scripts/win32-deps prints")
endif()

# scripts/win32-deps names its prefix after the recipe's cache key and
# removes the prefixes of older recipes: what a build folder found in one of
# those is looked up again in this one.
get_filename_component(prefix_root "${FRIMBLE_WIN32_PREFIX}" DIRECTORY)
get_cmake_property(cached CACHE_VARIABLES)
foreach(var IN LISTS cached)
    string(FIND "${${var}}" "${prefix_root}/win32-deps-" other)
    string(FIND "${${var}}" "${FRIMBLE_WIN32_PREFIX}" this)
    if(other EQUAL 0 AND NOT this EQUAL 0 AND NOT var STREQUAL "FRIMBLE_WIN32_PREFIX")
        unset(${var} CACHE)
    endif()
endforeach()

# frimble_static_library(target header library... LIBS system libraries...)
function(frimble_static_library target header)
    cmake_parse_arguments(L "" "" "NAMES;LIBS" ${ARGN})
    string(MAKE_C_IDENTIFIER ${target} id)
    find_path(${id}_INCLUDE ${header} REQUIRED)
    set(paths)
    foreach(name IN LISTS L_NAMES)
        find_library(${id}_${name} ${name} REQUIRED)
        list(APPEND paths ${${id}_${name}})
    endforeach()
    add_library(${target} INTERFACE IMPORTED GLOBAL)
    target_include_directories(${target} INTERFACE ${${id}_INCLUDE})
    target_link_libraries(${target} INTERFACE ${paths} ${L_LIBS})
endfunction()

find_package(Threads REQUIRED)

frimble_static_library(PkgConfig::ODE ode/ode.h NAMES ode_doubles LIBS Threads::Threads)
frimble_static_library(PkgConfig::OPENMPT libopenmpt/libopenmpt.h NAMES openmpt LIBS ole32 rpcrt4)
frimble_static_library(PkgConfig::SDL2 SDL2/SDL.h NAMES SDL2
    LIBS user32 gdi32 winmm imm32 ole32 oleaut32 version uuid advapi32 setupapi shell32)
target_include_directories(PkgConfig::SDL2 INTERFACE ${PkgConfig__SDL2_INCLUDE}/SDL2)
# The program has its own WinMain: SDL must not rename main.
target_compile_definitions(PkgConfig::SDL2 INTERFACE SDL_MAIN_HANDLED)

add_library(OpenGL::GL INTERFACE IMPORTED GLOBAL)
target_link_libraries(OpenGL::GL INTERFACE opengl32 gdi32)

if(FRIMBLE_TESTS)
    find_package(GTest CONFIG REQUIRED)
endif()

# One executable that imports only system DLLs.
add_link_options(-static -static-libgcc -static-libstdc++)

# <windows.h> without min and max macros, and without near and far (see win32/Prelude.h).
add_compile_definitions(NOMINMAX)
add_compile_options("$<$<COMPILE_LANGUAGE:CXX>:SHELL:-include ${PROJECT_SOURCE_DIR}/win32/Prelude.h>")
