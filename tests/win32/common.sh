# Shared by the Wine test scripts: failure counting and waiting for a window.
# Sourced, not run.

failures=0

fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

# wait_window NAME [TENTHS]: the X window of that exact name (within 20 s by default).
wait_window() {
    local i w
    for i in $(seq "${2:-200}"); do
        w=$(xdotool search --name "^$1\$" 2>/dev/null | head -n 1)
        [ -n "$w" ] && { echo "$w"; return 0; }
        sleep 0.1
    done
    return 1
}
