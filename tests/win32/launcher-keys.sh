#!/usr/bin/env bash
# The launcher dialog under Wine, driven with real key presses (XTEST) in the
# virtual X server: each row of keys gives the options the dialog hands on,
# and Escape in frimble-win32's dialog ends it with status 0 and no game window.
#   launcher-keys.sh WINE_RUN LAUNCHER_PROBE FRIMBLE_WIN32
set -uo pipefail
WINE_RUN=$1 PROBE=$2 GAME=$3
DIALOG="Frimble by Brask"
GAME_WINDOW="frimble by brask"
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
. "$(dirname "$0")/common.sh"

# run_keys EXPECTED KEYS...: starts the probe, types the keys into its dialog.
run_keys() {
    local expected=$1
    shift
    timeout 30 "$WINE_RUN" "$PROBE" >"$out/probe" 2>/dev/null &
    local pid=$!
    if ! wait_window "$DIALOG" >/dev/null; then
        fail "no dialog for keys: $*"
        kill "$pid" 2>/dev/null
        wait "$pid"
        return
    fi
    sleep 0.3 # the dialog takes its keyboard focus after it is mapped
    xdotool key --delay 50 "$@"
    wait "$pid"
    local status=$? got
    got=$(tr -d '\r' <"$out/probe")
    if [ "$status" -ne 0 ] || [ "$got" != "$expected" ]; then
        fail "keys $*: status $status, got '$got', expected '$expected'"
        return
    fi
    echo "ok: $* -> $got"
}

# Fields: width height depth fullscreen sound-driver detail.
# Focus starts on "Run it"; the tab order is Run it, Cancel, display mode,
# full screen, sound output, detail.
run_keys "run 640 480 32 1 2 2" Return
run_keys "run 800 600 32 0 0 0" Tab Tab Down Tab space Tab Down Down Tab Home Return
run_keys "run 640 480 16 1 1 1" Tab Tab Home Tab Tab Down Tab Left Return
run_keys "run 1024 768 32 1 2 2" Tab Tab End Return
run_keys "cancel" Escape
run_keys "cancel" Tab space
run_keys "cancel" alt+F4 # the close box's command

# The program itself: Escape in its dialog, and no game window follows.
timeout 30 "$WINE_RUN" "$GAME" >/dev/null 2>&1 &
pid=$!
if wait_window "$DIALOG" >/dev/null; then
    sleep 0.3
    xdotool key Escape
    wait "$pid"
    status=$?
    [ "$status" -eq 0 ] || fail "frimble-win32 cancelled with status $status"
    [ -z "$(xdotool search --name "^$GAME_WINDOW\$" 2>/dev/null)" ] || fail "a game window opened after Cancel"
    echo "ok: frimble-win32 Escape -> status $status"
else
    fail "frimble-win32 showed no dialog"
    kill "$pid" 2>/dev/null
fi

[ "$failures" -eq 0 ]
