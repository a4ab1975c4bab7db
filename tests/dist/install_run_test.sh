#!/usr/bin/env bash
# The installed game as a player starts it: `cmake --install` into a prefix
# whose path holds a blank, then the installed `frimble` run from other
# folders, through a symbolic link, with awkward arguments, and on an X server
# of its own until q ends it.
# Usage: install_run_test.sh BUILD_DIR
set -euo pipefail

build=$1
StartTimeout=30 # seconds for the server and for the window to appear
QuitTimeout=10  # seconds from q to the end of the process
MinColours=16   # in a frame that shows something; a cleared frame has one

work=$(mktemp -d "${TMPDIR:-/tmp}/frimble install.XXXXXX")
game=
xvfb=
cleanup() {
    [ -n "$game" ] && kill "$game" 2>/dev/null
    [ -n "$xvfb" ] && kill "$xvfb" 2>/dev/null
    wait 2>/dev/null
    rm -rf "$work"
}
trap cleanup EXIT

fail() {
    echo "FAIL: $*" >&2
    exit 1
}

# Looks at $window until it shows at least MinColours colours, and fails
# when the game ($game) ends first or the frame stays empty. WHO names the
# game in the messages, OUT and ERR are the files its output goes to.
wait_for_intro() {
    local who=$1 out=$2 err=$3 colours=0
    for _ in $(seq $((StartTimeout * 2))); do
        kill -0 "$game" 2>/dev/null || fail "$who ended before q; it said: $(cat "$out" "$err")"
        import -window "$window" "$work/frame.png" 2>/dev/null &&
            colours=$(convert "$work/frame.png" -format %k info:)
        [ "$colours" -ge "$MinColours" ] && return 0
        sleep 0.5
    done
    fail "$who showed only $colours colours: an empty frame"
}

prefix="$work/pre fix"
games="$prefix/games"
gamedata="$prefix/share/games/frimble"
cmake --install "$build" --prefix "$prefix" >/dev/null
[ -x "$games/frimble" ] || fail "no launcher at $games/frimble"
[ -x "$games/frimble-x11" ] || fail "no program at $games/frimble-x11"
cmp -s "$build/data.zip" "$gamedata/data.zip" || fail "installed data.zip differs from the build's"

elsewhere="$work/elsewhere"
mkdir -p "$elsewhere" "$work/bin" "$work/lonely"

# Through a link in another folder, as from ~/bin: the launcher must find the
# program beside its real self, and pass the arguments on.
ln -s "$games/frimble" "$work/bin/frimble"
"$build/frimble-x11" -help 2>"$work/usage.expected" || true
status=0
(cd "$elsewhere" && "$work/bin/frimble" -help 2>"$work/usage.got") || status=$?
[ "$status" -eq 0 ] || fail "frimble -help through a link ended with status $status"
cmp -s "$work/usage.expected" "$work/usage.got" || fail "frimble -help through a link did not print the usage text"

# Away from the data folder the launcher says so instead of starting a game
# that cannot find its data.
cp "$games/frimble" "$work/lonely/frimble"
status=0
(cd "$elsewhere" && "$work/lonely/frimble" 2>"$work/lonely.err") || status=$?
[ "$status" -eq 1 ] || fail "a launcher without data ended with status $status, not 1"
grep -q "no game data folder" "$work/lonely.err" || fail "a launcher without data said: $(cat "$work/lonely.err")"

# A server of its own, so no other test's window is in the way.
Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp -noreset 3>"$work/display" >/dev/null 2>&1 &
xvfb=$!
for _ in $(seq $((StartTimeout * 10))); do
    [ -s "$work/display" ] && break
    sleep 0.1
done
[ -s "$work/display" ] || fail "Xvfb did not report a display number"
export DISPLAY=":$(head -n1 "$work/display")"

# Arguments with a quote, a blank, a glob character and an empty one reach the
# game unchanged: it complains about each by name.
awkward="it's a *"
cd "$elsewhere"
# The records and ghost stay in the test's own (empty) data folder.
XDG_DATA_HOME="$work/data" LP_NUM_THREADS=2 "$games/frimble" -nosound "$awkward" "" >"$work/game.out" 2>"$work/game.err" &
game=$!
cd "$work"

window=$(timeout "$StartTimeout" xdotool search --sync --onlyvisible --name '^frimble by brask$' | head -n1) ||
    fail "no game window appeared; the game said: $(cat "$work/game.err")"
[ "$(readlink "/proc/$game/exe")" = "$(readlink -f "$games/frimble-x11")" ] ||
    fail "the launcher did not exec frimble-x11 (the process is $(readlink "/proc/$game/exe"))"
[ "$(readlink "/proc/$game/cwd")" = "$(readlink -f "$gamedata")" ] ||
    fail "the game runs in $(readlink "/proc/$game/cwd"), not in its data folder"
eval "$(xdotool getwindowgeometry --shell "$window")"
[ "$WIDTH" -eq 640 ] && [ "$HEIGHT" -eq 480 ] || fail "the window is ${WIDTH}x$HEIGHT, not the default 640x480"

# The first thing shown is the intro: the snowman and the texts, not a
# cleared frame. The set-up may take a moment, so look until it shows.
wait_for_intro "the game" "$work/game.out" "$work/game.err"

# A real key press through XTEST, to the window holding the focus.
xdotool windowfocus "$window"
xdotool key q
for _ in $(seq $((QuitTimeout * 10))); do
    kill -0 "$game" 2>/dev/null || break
    sleep 0.1
done
kill -0 "$game" 2>/dev/null && fail "the game was still running ${QuitTimeout} s after q"
status=0
wait "$game" || status=$?
game=
[ "$status" -eq 0 ] || fail "the game ended with status $status after q; it said: $(cat "$work/game.err")"

grep -Fxq -- "- what the fuck is a \"$awkward\"?" "$work/game.err" ||
    fail "the argument \"$awkward\" did not arrive whole; the game said: $(cat "$work/game.err")"
grep -Fxq -- '- what the fuck is a ""?' "$work/game.err" ||
    fail "the empty argument did not arrive; the game said: $(cat "$work/game.err")"
# No sound device: the sound layer cannot open (ALSA without a configuration
# has no device to open). frimble-x11 itself keeps its message and status,
# the frimble command plays in silence and says so in one line.
printf '' >"$work/no-alsa.conf"
status=0
(cd "$gamedata" && ALSA_CONFIG_PATH="$work/no-alsa.conf" LP_NUM_THREADS=2 "$games/frimble-x11" -sound alsa \
    >"$work/silent.out" 2>"$work/silent.err") || status=$?
[ "$status" -eq 1 ] || fail "frimble-x11 without a sound device ended with status $status, not 1"
grep -Fxq "Error: Unable to initialise fmod." "$work/silent.out" ||
    fail "frimble-x11 without a sound device said: $(cat "$work/silent.out" "$work/silent.err")"

ALSA_CONFIG_PATH="$work/no-alsa.conf" LP_NUM_THREADS=2 "$games/frimble" -sound alsa \
    >"$work/silent.out" 2>"$work/silent.err" &
game=$!
window=$(timeout "$StartTimeout" xdotool search --sync --onlyvisible --name '^frimble by brask$' | head -n1) ||
    fail "no game window appeared without sound; it said: $(cat "$work/silent.out" "$work/silent.err")"
[ "$(readlink "/proc/$game/exe")" = "$(readlink -f "$games/frimble-x11")" ] ||
    fail "the launcher did not exec frimble-x11 without sound (the process is $(readlink "/proc/$game/exe"))"
wait_for_intro "the silent game" "$work/silent.out" "$work/silent.err"
xdotool windowfocus "$window"
xdotool key q
status=0
wait "$game" || status=$?
game=
[ "$status" -eq 0 ] || fail "the silent game ended with status $status after q"
[ "$(cat "$work/silent.err")" = "frimble: the sound output cannot be opened, so the game plays without sound" ] ||
    fail "the silent game said: $(cat "$work/silent.err")"
[ ! -s "$work/silent.out" ] || fail "the silent game printed: $(cat "$work/silent.out")"

echo "installed frimble ran from $elsewhere in $gamedata and ended with status 0 on q"
