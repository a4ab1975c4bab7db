#!/usr/bin/env bash
# frimble-win32 under Wine in the virtual X server, driven with real key
# presses (XTEST) from its launcher dialog on:
#  - in a window without sound: the intro, Space, play frames with the room's
#    colours where the room is (screenshots saved in OUT_DIR), Escape, status 0;
#  - with Direct Sound on a silent ALSA device: the game starts;
#  - with the dialog's defaults: the virtual X server has no 640 x 480 mode,
#    so the game plays in a borderless window over the whole screen, F11
#    leaves it and comes back, Escape, status 0;
#  - without data.zip: the file error's own box, then the empty "Error" box, status 1.
# Message-box texts are read from Wine's msgbox trace.
#   game-under-wine.sh WINE_RUN FRIMBLE_WIN32 DATA_ZIP OUT_DIR
set -uo pipefail
WINE_RUN=$1 GAME=$2 DATA_ZIP=$3 OUT_DIR=$4
DIALOG="Frimble by Brask"
GAME_WINDOW="frimble by brask"
# The client area of a window (not full screen) at 640 x 480, in screen
# pixels; the regions below are in screen pixels too.
CLIENT=640x480+50+50
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
. "$(dirname "$0")/common.sh"

# start_game DIR KEYS...: starts the program in DIR and answers its dialog.
start_game() {
    local dir=$1
    shift
    (cd "$dir" && WINEDEBUG=+msgbox exec timeout 120 "$WINE_RUN" "$(basename "$GAME")") >"$work/trace" 2>&1 &
    game_pid=$!
    if ! wait_window "$DIALOG" >/dev/null; then
        fail "no launcher dialog"
        return 1
    fi
    sleep 0.3
    xdotool key --delay 50 "$@"
}

# finish EXPECTED_STATUS WHAT: waits for the program and checks its status.
finish() {
    wait "$game_pid"
    local status=$?
    [ "$status" -eq "$1" ] || fail "$2: status $status, expected $1"
}

# mean_colour FILE GEOMETRY: "r g b" averaged over that part of the screenshot.
mean_colour() {
    convert "$1" -crop "$2" +repage -scale '1x1!' -format '%[fx:int(255*r)] %[fx:int(255*g)] %[fx:int(255*b)]' info:
}

shoot() { import -window root "$1"; }

# answer_box: presses Enter in the next "Error" box and waits until it has
# gone, so that a box that follows is not taken for it.
answer_box() {
    local box i
    box=$(wait_window Error) || return 1
    sleep 0.3
    xdotool windowfocus "$box" 2>/dev/null
    xdotool key Return
    for i in $(seq 50); do
        xdotool getwindowname "$box" >/dev/null 2>&1 || return 0
        sleep 0.1
    done
    return 1
}

# tap KEY: a press long enough for a frame to see the key held.
tap() {
    xdotool keydown "$1"
    sleep 0.2
    xdotool keyup "$1"
}

# 1. A 640 x 480 window without sound: Tab to the check box, clear it, Tab
# to the sound list, down to "No sound", Enter.
mkdir -p "$work/play" && cp "$GAME" "$DATA_ZIP" "$work/play/"
before=$failures
if start_game "$work/play" Tab Tab Tab space Tab Down Down Return; then
    if wait_window "$GAME_WINDOW" >/dev/null; then
        sleep 2
        shoot "$OUT_DIR/win32-intro.png"
        tap space # skips the intro
        sleep 2
        tap space # starts the timer
        sleep 0.5
        xdotool keydown Up
        sleep 1.5
        xdotool keyup Up
        sleep 0.5
        shoot "$OUT_DIR/win32-play.png"
        xdotool key Escape
        finish 0 "window game"
        read -r r g b < <(mean_colour "$OUT_DIR/win32-intro.png" 160x120+290+230)
        # The snowman's white head fills the middle of the intro; around it is black.
        [ "$r" -gt 60 ] && [ "$g" -gt 60 ] && [ "$b" -gt 60 ] || fail "intro: middle is $r $g $b, no snowman"
        # The wooden floor fills the lower left of the play view (the car
        # drives towards the wall on the right): orange-brown.
        read -r r g b < <(mean_colour "$OUT_DIR/win32-play.png" 280x180+70+250)
        [ "$r" -gt 100 ] && [ "$r" -gt "$g" ] && [ "$g" -gt "$b" ] || fail "play: floor is $r $g $b, not the room's wood"
        read -r r g b < <(mean_colour "$OUT_DIR/win32-play.png" "$CLIENT")
        [ "$failures" -eq "$before" ] && echo "ok: window game, play frame mean $r $g $b"
    else
        fail "no game window after Run it"
        kill "$game_pid" 2>/dev/null
        wait "$game_pid"
    fi
fi

# 2. Direct Sound, the dialog's default output, in a window: with a silent
# ALSA device under Wine the device opens and the game runs.
mkdir -p "$work/home"
echo 'pcm.!default { type null }' >"$work/home/.asoundrc"
if HOME="$work/home" start_game "$work/play" Tab Tab Tab space Return; then
    if wait_window "$GAME_WINDOW" >/dev/null; then
        sleep 1
        xdotool key Escape
        finish 0 "Direct Sound game"
        echo "ok: Direct Sound game"
    else
        fail "Direct Sound: no game window; $(grep -o 'MSGBOX_OnInit.*' "$work/trace")"
        kill "$game_pid" 2>/dev/null
        wait "$game_pid"
    fi
fi

# 3. The defaults: full screen at 640 x 480, which the virtual X server cannot
# switch to: the game plays at the desktop's size in a borderless window over
# the whole screen; F11 leaves it for a captioned window and comes back.
before=$failures
screen=$(xdpyinfo 2>/dev/null | sed -n 's/^ *dimensions: *\([0-9]*x[0-9]*\) pixels.*/\1/p')
# geometry W: "WIDTHxHEIGHT+X+Y" of the X window W.
geometry() {
    eval "$(xdotool getwindowgeometry --shell "$1")"
    echo "${WIDTH}x$HEIGHT+$X+$Y"
}
# settles W GEOMETRY: true once the window has that geometry (within 5 s).
settles() {
    local i
    for i in $(seq 50); do
        [ "$(geometry "$1")" = "$2" ] && return 0
        sleep 0.1
    done
    return 1
}
if HOME="$work/home" start_game "$work/play" Return; then
    if window=$(wait_window "$GAME_WINDOW"); then
        settles "$window" "$screen+0+0" || fail "full screen fallback: the window is $(geometry "$window"), not $screen+0+0"
        sleep 2
        shoot "$OUT_DIR/win32-fullscreen-fallback.png"
        tap F11
        sleep 0.5
        left=$(geometry "$window")
        [ "$left" != "$screen+0+0" ] || fail "F11 did not leave full screen"
        eval "$(xdotool getwindowgeometry --shell "$window")"
        [ "$WIDTH" -ge 640 ] && [ "$HEIGHT" -ge 480 ] && [ "$WIDTH" -lt 700 ] ||
            fail "F11: the window is $left, not the 640 x 480 game in its frame"
        tap F11
        settles "$window" "$screen+0+0" || fail "F11 again: the window is $(geometry "$window")"
        xdotool key Escape
        finish 0 "full screen fallback"
        if grep -q 'MSGBOX_OnInit' "$work/trace"; then
            fail "full screen fallback: a box said $(grep -o 'MSGBOX_OnInit.*' "$work/trace")"
        fi
        # The intro's snowman fills the middle of the whole screen, not only of its 640 x 480 corner.
        sw=${screen%x*} sh=${screen#*x}
        read -r r g b < <(mean_colour "$OUT_DIR/win32-fullscreen-fallback.png" \
            "$((sw / 4))x$((sh / 4))+$((sw * 3 / 8))+$((sh * 3 / 8))")
        [ "$r" -gt 60 ] && [ "$g" -gt 60 ] && [ "$b" -gt 60 ] ||
            fail "full screen fallback: the middle of the screen is $r $g $b, no snowman"
        [ "$failures" -eq "$before" ] && echo "ok: defaults play borderless over the $screen screen, F11 there and back"
    else
        fail "defaults: no game window; $(grep -o 'MSGBOX_OnInit.*' "$work/trace")"
        kill "$game_pid" 2>/dev/null
        wait "$game_pid"
    fi
fi

# 4. No data.zip beside the program: the file error reports itself, then the
# entry's "Error" box follows with the empty error text.
mkdir -p "$work/empty" && cp "$GAME" "$work/empty/"
if start_game "$work/empty" Tab Tab Tab space Tab Down Down Return; then
    before=$failures
    for box in 1 2; do
        answer_box || fail "missing data.zip: box $box did not come and go"
    done
    finish 1 "missing data.zip"
    boxes=$(grep -o 'MSGBOX_OnInit L".*"' "$work/trace" | tr '\n' '|')
    [ "$boxes" = 'MSGBOX_OnInit L"File data.zip not found"|MSGBOX_OnInit L""|' ] ||
        fail "missing data.zip: boxes were $boxes"
    [ "$failures" -eq "$before" ] && echo "ok: missing data.zip"
fi

[ "$failures" -eq 0 ]
