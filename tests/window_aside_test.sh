#!/bin/sh
# The back end's aside in the window's title (Xvfb): a replay's line after the game's name, and the name
# alone again once the aside is taken away; in full screen and in the window.
#
# Usage: window_aside_test.sh ASIDE_PROBE DATA_DIR sdl|allegro
# Exit status 0 when the titles are right, 1 when one is not, 77 when Xvfb or xdotool is missing.
set -u

. "$(dirname "$0")/script_basics.sh"
probe=$(absolute "$1")
data=$(absolute "$2")
backend=$3
for tool in Xvfb xdotool xprop; do
    command -v "$tool" >/dev/null 2>&1 || skip "$tool is not installed"
done
[ -x "$probe" ] || fail "no aside probe at $probe"
work=$(mktemp -d "${TMPDIR:-/tmp}/durnak-aside.XXXXXX")
probe_pid=
xvfb_pid=
trap '[ -n "$probe_pid" ] && kill "$probe_pid" 2>/dev/null; [ -n "$xvfb_pid" ] && kill "$xvfb_pid"; rm -rf "$work"' EXIT
trap 'exit 1' INT TERM
start_xvfb 1024x768x24 || skip "$start_problem"
DISPLAY=$xvfb_display
export DISPLAY

# The names of the probe's windows, both the one in the window's own encoding and the UTF-8 one, a line
# each, read in UTF-8 (the probe itself runs in the C library's "C" locale, as the game does).
window_names() {
    for id in $(xdotool search --pid "$probe_pid" '' 2>/dev/null); do
        LC_ALL=C.UTF-8 xprop -id "$id" WM_NAME 2>/dev/null | sed -n 's/^WM_NAME([A-Z_]*) = "\(.*\)"$/\1/p'
        LC_ALL=C.UTF-8 xprop -id "$id" _NET_WM_NAME 2>/dev/null |
            sed -n 's/^_NET_WM_NAME(UTF8_STRING) = "\(.*\)"$/\1/p'
    done
}

# Waits up to 5 s for the probe to have printed $1 lines.
await_lines() {
    tries=0
    until [ "$(wc -l <"$work/probe.out")" -ge "$1" ]; do
        kill -0 "$probe_pid" 2>/dev/null || fail "the probe ended: $(cat "$work/probe.err")"
        tries=$((tries + 1))
        [ "$tries" -le 50 ] || fail "the probe did not answer within 5 s: $(cat "$work/probe.err")"
        sleep 0.1
    done
}

# The aside $1 given ("-": none), every title of the window is $2.
expect_title() {
    echo "$1" >&4
    lines=$((lines + 1))
    await_lines "$lines"
    names=$(window_names | sort -u)
    [ "$names" = "$2" ] || fail "with the aside '$1' the $backend window's titles are: $names"
}

# Allegro gives its titles in Latin-1, which has no dash of its own.
dash=—
[ "$backend" = allegro ] && dash=-
mkdir "$work/game"
cp "$data/FONT.PCX" "$data/GRAPHICS.BIN" "$work/game/"
mkfifo "$work/asides"
(cd "$work/game" && XDG_CONFIG_HOME="$work/config" exec "$probe" "$backend" <"$work/asides" \
    >"$work/probe.out" 2>"$work/probe.err") &
probe_pid=$!
exec 4>"$work/asides"
lines=1
await_lines 1
[ "$(window_names | sort -u)" = "The Durnak" ] || fail "the $backend window starts with the titles: $(window_names)"
expect_title "replay, 2× speed, paused" "The Durnak $dash replay, 2× speed, paused"
expect_title "replay, 1× speed" "The Durnak $dash replay, 1× speed"
expect_title - "The Durnak"
exec 4>&-
ends_within "$probe_pid" 50 || fail "the probe did not end with its input"
wait "$probe_pid" || fail "the probe ended with status $?: $(cat "$work/probe.err")"
probe_pid=
echo "the $backend window's title shows the aside, and only the name without one"
exit 0
