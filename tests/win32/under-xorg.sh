#!/usr/bin/env bash
# Runs one command on an Xorg server of its own with the dummy video driver,
# whose display modes can be switched (Xvfb's cannot), and checks that the
# command's tests ran rather than skipped. Wine gets a prefix of its own
# too: a Wine server that already serves another display keeps that display's
# modes.
#   under-xorg.sh CONFIG COMMAND...
set -uo pipefail
CONFIG=$1
shift
if [ "$(id -u)" -ne 0 ] || [ ! -r /usr/lib/xorg/modules/drivers/dummy_drv.so ]; then
    echo "Xorg with the dummy driver needs root and xserver-xorg-video-dummy"
    exit 77
fi
work=$(mktemp -d)
Xorg -displayfd 3 -config "$CONFIG" -noreset -nolisten tcp -logfile "$work/xorg.log" -novtswitch -sharevts \
    3>"$work/display" >/dev/null 2>&1 &
xorg=$!
export WINEPREFIX=$work/wineprefix
stop() {
    /usr/lib/wine/wineserver -k 2>/dev/null
    kill "$xorg" 2>/dev/null
    wait "$xorg" 2>/dev/null
    rm -rf "$work"
}
trap stop EXIT
for i in $(seq 100); do
    [ -s "$work/display" ] && break
    sleep 0.1
done
[ -s "$work/display" ] || { echo "Xorg did not start"; exit 1; }
export DISPLAY=":$(head -n 1 "$work/display")"
"$@" | tee "$work/out"
status=${PIPESTATUS[0]}
[ "$status" -eq 0 ] || exit "$status"
if grep -q '\[  SKIPPED \]' "$work/out"; then
    echo "FAIL: the tests skipped on the Xorg server"
    exit 1
fi
