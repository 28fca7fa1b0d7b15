#!/bin/sh
# The SDL2 window on a Wayland desktop (weston), as a Wayland client with no X display to fall back on:
# the game starts, its title shows on the compositor's screen and it waits; SIGTERM ends it with status
# 143, nothing saved.
#
# Weston runs on its X11 back end, in an Xvfb of its own: SDL 2.26 needs a seat, which weston's
# headless back end does not offer (the library crashes without one). The game itself is given no
# DISPLAY, only the compositor's socket.
#
# Usage: window_wayland_test.sh DURNAK DURNAK_HEADLESS DATA_DIR
# Exit status 0 when all is well, 1 on a fault, 77 when weston, Xvfb or a tool is missing.
set -u

. "$(dirname "$0")/compare_prelude.sh"

for tool in weston Xvfb import convert; do
    command -v "$tool" >/dev/null 2>&1 || skip "$tool is not installed"
done

work=$(mktemp -d "${TMPDIR:-/tmp}/durnak-wayland.XXXXXX")
xvfb_pid=
weston_pid=
game_pid=
cleanup() {
    if [ -n "$game_pid" ]; then
        kill "$game_pid" 2>/dev/null
        ends_within "$game_pid" 50 || kill -9 "$game_pid" 2>/dev/null
    fi
    [ -n "$weston_pid" ] && kill "$weston_pid" 2>/dev/null
    [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null
    rm -rf "$work"
}
trap cleanup EXIT
trap 'exit 1' INT TERM

start_xvfb 640x480x24 || skip "$start_problem"
# The compositor's runtime directory, private as the protocol's library wants it.
runtime=$work/runtime
mkdir -m 700 "$runtime"
socket=durnak-wayland
: >"$work/weston.log"
DISPLAY=$xvfb_display XDG_RUNTIME_DIR=$runtime weston --backend=x11-backend.so --no-config --idle-time=0 \
    --socket="$socket" --width=640 --height=480 >"$work/weston.log" 2>&1 &
weston_pid=$!
server_up "$weston_pid" weston "$work/weston.log" test -S "$runtime/$socket" || skip "$start_problem"

new_dir "$work/window"
(cd "$work/window" && exec env -u DISPLAY XDG_RUNTIME_DIR="$runtime" WAYLAND_DISPLAY="$socket" \
    SDL_VIDEODRIVER=wayland "$game" >../game.out 2>../game.err </dev/null) &
game_pid=$!

# The title on the compositor's screen: its last line, "Press SPACE to start", is the only cyan of it
# (the compositor may place the full-screen window a few pixels off, so no picture is compared whole).
cyan_share() {
    DISPLAY=$xvfb_display import -window root "$work/shot.png" 2>/dev/null &&
        convert "$work/shot.png" -alpha off -fill black +opaque '#00FFFF' -fill white -opaque '#00FFFF' \
            -format '%[fx:mean]' info:
}
tries=0
until share=$(cyan_share) && [ "$share" != 0 ]; do
    kill -0 "$game_pid" 2>/dev/null || fail "the game ended under weston: $(head -c 300 "$work/game.err")"
    tries=$((tries + 1))
    [ "$tries" -le 40 ] || fail "the title does not show on weston's screen within 10 s"
    sleep 0.25
done
wait_until_waiting "$game_pid"
# A Wayland client: the protocol's library is loaded, the X one never connected.
grep -q libwayland-client "/proc/$game_pid/maps" || fail "the game does not speak Wayland"

kill -s TERM "$game_pid"
ends_within "$game_pid" 200 || fail "the game is still running 20 s after SIGTERM"
wait "$game_pid"
status=$?
game_pid=
[ "$status" -eq 143 ] || fail "after SIGTERM the game ended with status $status, not 143"
[ "$(ls "$work/window")" = "$(printf 'FONT.PCX\nGRAPHICS.BIN')" ] || fail "the game left: $(ls "$work/window")"

echo "the SDL2 window plays on Wayland"
exit 0
