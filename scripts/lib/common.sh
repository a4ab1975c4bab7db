# Shared set-up for the scripts (play, check, fuzz, package): install what
# is missing, then configure and build in build/. Sourced, not run.

FRIMBLE_ROOT=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
FRIMBLE_BUILD="$FRIMBLE_ROOT/build"

# What building and running the game needs: the toolchain, the libraries the
# game links, and those the data generator makes data.zip with (the font
# included). scripts/play installs these alone.
FRIMBLE_GAME_PACKAGES=(
    cmake g++ make pkg-config gzip
    libode-dev libx11-dev libxxf86vm-dev libgl-dev libopengl-dev libgl1-mesa-dri
    libopenmpt-dev libsdl2-dev
    libpng-dev zlib1g-dev libfreetype-dev fonts-dejavu-core libzip-dev
)

# What only the tests, the benchmarks, the fuzzers, the Windows build and the
# package check use.
FRIMBLE_CHECK_PACKAGES=(
    libgtest-dev libgmock-dev libbenchmark-dev
    libxtst-dev libxfixes-dev
    libdeflate-dev libisal-dev libspng-dev
    clang libclang-rt-14-dev clang-format
    xvfb xauth x11-utils x11-apps xdotool imagemagick
    xserver-xorg-core xserver-xorg-video-dummy
    zip unzip zopfli openmpt123
    dpkg-dev file lintian desktop-file-utils appstream man-db
    g++-mingw-w64-x86-64-posix gcc-mingw-w64-x86-64-posix binutils-mingw-w64-x86-64 mingw-w64-x86-64-dev
    wine wine64
)

# Every Debian package the scripts use.
FRIMBLE_PACKAGES=("${FRIMBLE_GAME_PACKAGES[@]}" "${FRIMBLE_CHECK_PACKAGES[@]}")

frimble_as_root() {
    if [ "$(id -u)" -eq 0 ]; then "$@"; else sudo "$@"; fi
}

# Installs those of the given packages that are missing (all of
# FRIMBLE_PACKAGES when none are named).
frimble_install_packages() {
    local wanted=("$@") missing=() p
    [ ${#wanted[@]} -gt 0 ] || wanted=("${FRIMBLE_PACKAGES[@]}")
    for p in "${wanted[@]}"; do
        dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
    done
    [ ${#missing[@]} -eq 0 ] && return 0
    echo "installing: ${missing[*]}"
    frimble_as_root env DEBIAN_FRONTEND=noninteractive apt-get update -q
    frimble_as_root env DEBIAN_FRONTEND=noninteractive apt-get install -y -q --no-install-recommends "${missing[@]}"
}

# Builds the given targets, or everything when none are named, with the
# tests and benchmarks configured.
frimble_build() {
    cmake -S "$FRIMBLE_ROOT" -B "$FRIMBLE_BUILD" -DCMAKE_BUILD_TYPE=Release \
        -DFRIMBLE_TESTS=ON -DFRIMBLE_BENCH=ON >/dev/null
    frimble_build_targets "$@"
}

# Builds the game and data.zip with FRIMBLE_GAME_PACKAGES alone: a fresh
# build/ is configured without the tests and benchmarks, whose libraries may
# be missing; one that scripts/check configured is left as it is.
frimble_build_game() {
    local options=()
    grep -qs '^FRIMBLE_TESTS:BOOL=ON$' "$FRIMBLE_BUILD/CMakeCache.txt" ||
        options=(-DFRIMBLE_TESTS=OFF -DFRIMBLE_BENCH=OFF)
    cmake -S "$FRIMBLE_ROOT" -B "$FRIMBLE_BUILD" -DCMAKE_BUILD_TYPE=Release "${options[@]}" >/dev/null
    frimble_build_targets frimble-x11 frimble-sound-check data_archive
}

frimble_build_targets() {
    local targets=()
    [ $# -gt 0 ] && targets=(--target "$@")
    cmake --build "$FRIMBLE_BUILD" --parallel "$(nproc)" "${targets[@]}"
}

# The same build with clang, AddressSanitizer and UBSan, in build-sanitize/
# (benchmarks left out); points FRIMBLE_BUILD there and sets the sanitizers'
# options for the tests, with the suppressions of scripts/sanitize.supp.
frimble_build_sanitized() {
    local flags="-fsanitize=address,undefined -fno-sanitize-recover=undefined -fno-omit-frame-pointer -g -O1"
    FRIMBLE_BUILD="$FRIMBLE_ROOT/build-sanitize"
    CC=clang CXX=clang++ cmake -S "$FRIMBLE_ROOT" -B "$FRIMBLE_BUILD" -DCMAKE_BUILD_TYPE=Release \
        -DFRIMBLE_BENCH=OFF -DCMAKE_C_FLAGS="$flags" -DCMAKE_CXX_FLAGS="$flags" \
        -DCMAKE_EXE_LINKER_FLAGS="-fsanitize=address,undefined" >/dev/null
    cmake --build "$FRIMBLE_BUILD" --parallel "$(nproc)"
    export ASAN_OPTIONS="detect_leaks=1:check_initialization_order=1:strict_init_order=1"
    export LSAN_OPTIONS="suppressions=$FRIMBLE_ROOT/scripts/sanitize.supp:print_suppressions=0"
    export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
    # llvmpipe reserves address space for each render thread; two are plenty.
    export LP_NUM_THREADS=2
    # Mesa unloads its driver when the last display closes, and the leak check
    # at exit then finds the driver's still-referenced blocks unreachable;
    # preloaded, the driver stays mapped to the end.
    local dir
    for dir in "$(pkg-config --variable=dridriverdir dri 2>/dev/null || true)" \
        "/usr/lib/$(gcc -print-multiarch 2>/dev/null)/dri" /usr/lib64/dri /usr/lib/dri; do
        if [ -f "$dir/swrast_dri.so" ]; then
            export LD_PRELOAD="$dir/swrast_dri.so${LD_PRELOAD:+:$LD_PRELOAD}"
            break
        fi
    done
}

# The Windows program and its tests in build-win32/, cross-built with the
# libraries scripts/win32-deps keeps in its cache, and data.zip from build/.
FRIMBLE_BUILD_WIN32="$FRIMBLE_ROOT/build-win32"

frimble_build_win32() {
    local prefix
    prefix=$("$FRIMBLE_ROOT/scripts/win32-deps")
    cmake -S "$FRIMBLE_ROOT" -B "$FRIMBLE_BUILD_WIN32" -DCMAKE_BUILD_TYPE=Release \
        -DCMAKE_TOOLCHAIN_FILE="$FRIMBLE_ROOT/cmake/mingw-w64-x86_64.cmake" \
        -DFRIMBLE_WIN32_PREFIX="$prefix" -DFRIMBLE_HOST_DATA_ZIP="$FRIMBLE_BUILD/data.zip" >/dev/null
    cmake --build "$FRIMBLE_BUILD_WIN32" --parallel "$(nproc)"
}

# A fresh Wine prefix for this run, set up once and kept warm by a
# persistent server; frimble_stop_wine ends the server and removes it.
frimble_start_wine() {
    FRIMBLE_WINEPREFIX=$(mktemp -d /tmp/frimble-wine.XXXXXX)
    export WINEPREFIX="$FRIMBLE_WINEPREFIX"
    /usr/lib/wine/wineserver -p >/dev/null 2>&1 &
    "$FRIMBLE_ROOT/scripts/lib/wine-run" --init
}

# Only the prefix this run made is touched: a player's own WINEPREFIX stays.
frimble_stop_wine() {
    [ -n "${FRIMBLE_WINEPREFIX:-}" ] || return 0
    WINEPREFIX="$FRIMBLE_WINEPREFIX" /usr/lib/wine/wineserver -k 2>/dev/null || true
    WINEPREFIX="$FRIMBLE_WINEPREFIX" /usr/lib/wine/wineserver -w 2>/dev/null || true
    rm -rf "$FRIMBLE_WINEPREFIX"
    FRIMBLE_WINEPREFIX=
    unset WINEPREFIX
}

# Starts Xvfb on a free display number and exports DISPLAY; frimble_stop_xvfb ends it.
frimble_start_xvfb() {
    local n=90
    while [ -e "/tmp/.X$n-lock" ] || [ -e "/tmp/.X11-unix/X$n" ]; do n=$((n + 1)); done
    Xvfb ":$n" -screen 0 1280x1024x24 -nolisten tcp -noreset >/dev/null 2>&1 &
    FRIMBLE_XVFB_PID=$!
    export DISPLAY=":$n"
    local i
    for i in $(seq 50); do
        xdpyinfo >/dev/null 2>&1 && return 0
        sleep 0.1
    done
    echo "Xvfb did not start" >&2
    return 1
}

frimble_stop_xvfb() {
    [ -n "${FRIMBLE_XVFB_PID:-}" ] || return 0
    kill "$FRIMBLE_XVFB_PID" 2>/dev/null || true
    wait "$FRIMBLE_XVFB_PID" 2>/dev/null || true
    FRIMBLE_XVFB_PID=
}
