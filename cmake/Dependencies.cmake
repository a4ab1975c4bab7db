# Every outside library, found once and exposed as an imported target.
if(WIN32)
    include(DependenciesWin32)
    return()
endif()

find_package(PkgConfig REQUIRED)
find_package(Threads REQUIRED)

set(OpenGL_GL_PREFERENCE GLVND)
find_package(OpenGL REQUIRED COMPONENTS OpenGL GLX)
find_package(X11 REQUIRED)

pkg_check_modules(ODE REQUIRED IMPORTED_TARGET ode)
pkg_check_modules(OPENMPT REQUIRED IMPORTED_TARGET libopenmpt)
pkg_check_modules(SDL2 REQUIRED IMPORTED_TARGET sdl2)

# Only the data generator, the tests and the benchmarks use these: the game
# has decoders of its own.
find_package(PNG REQUIRED)
find_package(ZLIB REQUIRED)
find_package(Freetype REQUIRED)
pkg_check_modules(LIBZIP REQUIRED IMPORTED_TARGET libzip)

if(FRIMBLE_TESTS)
    find_package(GTest REQUIRED)
endif()
if(FRIMBLE_BENCH)
    find_package(benchmark REQUIRED)
endif()
