#!/bin/sh
# The window game when its display does not answer, and F11 pressed in quick bursts (Xvfb):
# - under a window manager that never shows a window, the game waits inside the graphics library for
#   its window (the Allegro one after F11, which makes a window anew; the SDL2 one at the start, as its
#   F11 keeps the window it has); a stop signal still ends it within a second with 128 + the signal, and
#   without one the game ends by itself within the library's bound, with status 1 and a message;
# - the SDL2 window, shown before its window manager stops showing windows, goes to the window and
#   back with F11 and plays on;
# - with the X server stopped, Ctrl-C and SIGTERM still end the game within a second;
# - under openbox, presses of F11 a few milliseconds apart each switch, and the key after them counts.
#
# Usage: window_stuck_test.sh DURNAK DURNAK_HEADLESS DATA_DIR MAP_DROPPER GRAB_PROBE sdl|allegro
# Exit status 0 when all is well, 1 on a fault, 77 when Xvfb, openbox or a tool is missing.
set -u

. "$(dirname "$0")/compare_prelude.sh"
dropper=$(absolute "$4")
probe=$(absolute "$5")
backend=$6
. "$(dirname "$0")/window_game.sh"
scaler=$(dirname "$probe")/durnak-scale-picture

for tool in Xvfb openbox xdotool import convert compare; do
    command -v "$tool" >/dev/null 2>&1 || skip "$tool is not installed"
done
[ -x "$dropper" ] || fail "no window manager stand-in at $dropper"
[ -x "$probe" ] || fail "no grab probe at $probe"
[ -x "$scaler" ] || fail "no scaler at $scaler"

resend=
work=$(mktemp -d "${TMPDIR:-/tmp}/durnak-stuck.XXXXXX")
xvfb_pid=
wm_pid=
game_pid=
stop_desktop() {
    if [ -n "$game_pid" ]; then
        kill -s KILL "$game_pid" 2>/dev/null
        wait "$game_pid" 2>/dev/null
        game_pid=
    fi
    [ -n "$wm_pid" ] && kill "$wm_pid" 2>/dev/null
    if [ -n "$xvfb_pid" ]; then
        kill -s CONT "$xvfb_pid" 2>/dev/null
        kill "$xvfb_pid" 2>/dev/null
    fi
    wm_pid=
    xvfb_pid=
}
trap 'stop_desktop; rm -rf "$work"' EXIT
trap 'exit 1' INT TERM

# The game's choice of view is kept in a configuration home of the test's own, never the user's.
XDG_CONFIG_HOME=$work/config
export XDG_CONFIG_HOME

# A 1024x768 desktop with the window manager given ("dropper", "openbox" or "none").
start_desktop() {
    start_xvfb 1024x768x24 || skip "$start_problem"
    DISPLAY=$xvfb_display
    export DISPLAY
    case $1 in
    dropper) start_map_dropper ;;
    openbox) start_openbox || fail "$start_problem" ;;
    esac
}

# The window manager that never shows a window, on $DISPLAY.
start_map_dropper() {
    "$dropper" >"$work/wm.log" 2>&1 &
    wm_pid=$!
    server_up "$wm_pid" "the window manager stand-in" "$work/wm.log" grep -qs '^ready$' "$work/wm.log" ||
        fail "$start_problem"
}

# What the game is doing, for a failure: alive or not, where it sleeps, what it said.
game_state() {
    if kill -0 "$game_pid" 2>/dev/null; then
        echo "the game (process $game_pid) is alive, in $(cat "/proc/$game_pid/wchan" 2>/dev/null);" \
            "it said: $(head -c 500 "$work/game.err")"
    else
        echo "the game has ended; it said: $(head -c 500 "$work/game.err")"
    fi
}

# Waits until the screen (full) or the game's window (window) shows the runner's picture of $tokens,
# enlarged as the shared scaler enlarges it there by default.
expect_picture() {
    render_expected --png ../expected.png
    convert "$work/expected.png" "$work/expected.ppm"
    place=
    [ "$1" = window ] && place=--window
    "$scaler" $place "$("$scaler" $place --mode 1024 768)" 1024 768 "$work/expected.ppm" "$work/want.ppm" ||
        fail "the scaler failed"
    convert "$work/want.ppm" "$work/want.png"
    tries=0
    while :; do
        if [ "$1" = full ]; then
            import -window root "$work/got.png" 2>/dev/null
        else
            # The window the window manager made active; where none does, the game's window by its name.
            win=$(xdotool getactivewindow 2>/dev/null || game_window_id) &&
                import -window "$win" "$work/got.png" 2>/dev/null
        fi
        differing=$(compare -metric AE "$work/want.png" "$work/got.png" /dev/null 2>&1) &&
            [ "${differing%% *}" = 0 ] && break
        kill -0 "$game_pid" 2>/dev/null || fail "the game ended early after '$tokens': $(game_state)"
        tries=$((tries + 1))
        # A key given again every 3 s, where one typed during a switch may be lost (see below).
        if [ -n "${resend:-}" ] && [ $((tries % 12)) -eq 0 ]; then xdotool key "$resend"; fi
        [ "$tries" -le 80 ] || fail "after '$tokens' the $1 picture differs from the runner's in" \
            "${differing:-?} pixels; $(game_state)"
        sleep 0.25
    done
    wait_until_waiting "$game_pid"
}

start_game() {
    new_dir "$work/window"
    (cd "$work/window" && exec "$game" $game_option >../game.out 2>../game.err) &
    game_pid=$!
    tokens=
    expect_picture full
}

# The game ends within $1 tenths of a second of $3, with status $2.
expect_end() {
    ends_within "$game_pid" "$1" || fail "the game is still running $(($1 / 10)) s after $3: $(game_state)"
    wait "$game_pid"
    status=$?
    game_pid=
    [ "$status" -eq "$2" ] || fail "after $3 the game ended with status $status, not $2: $(cat "$work/game.err")"
}

# F11 to a window that is never shown: the full screen gives up its grab, and the game waits inside
# the graphics library for a window that does not come.
switch_to_unshown_window() {
    xdotool key F11
    tries=0
    until [ "$("$probe")" = "keyboard free pointer free" ]; do
        tries=$((tries + 1))
        [ "$tries" -le 100 ] || fail "the full screen kept its grab 10 s after F11: $(game_state)"
        sleep 0.1
    done
}

# The game waiting inside the graphics library for a window that is never shown: the Allegro window
# after F11, which makes a window anew; the SDL2 window at the start, as its F11 keeps the window it
# has (made and named, but not shown).
game_in_unshown_window() {
    if [ "$backend" = allegro ]; then
        start_game
        switch_to_unshown_window
        return
    fi
    new_dir "$work/window"
    (cd "$work/window" && exec "$game" $game_option >../game.out 2>../game.err) &
    game_pid=$!
    tries=0
    until [ -n "$(game_window_id)" ]; do
        kill -0 "$game_pid" 2>/dev/null || fail "the game ended before it made its window: $(game_state)"
        tries=$((tries + 1))
        [ "$tries" -le 100 ] || fail "the game made no window within 10 s: $(game_state)"
        sleep 0.1
    done
    wait_until_waiting "$game_pid"
}
unshown_after=F11
if [ "$backend" = sdl ]; then
    unshown_after="the start"
    echo "Left out for the SDL2 window: F11 to a window that is never shown (its F11 makes no new window," \
        "so nothing waits for one to be shown); the window never shown is the one it opens at the start"
fi

echo "A window that is never shown: each stop signal still ends the game within a second"
start_desktop dropper
for stop in TERM:143 INT:130 HUP:129; do
    game_in_unshown_window
    kill -s "${stop%:*}" "$game_pid"
    expect_end 10 "${stop#*:}" "SIG${stop%:*} with the window not shown"
done

echo "A window that is never shown: the game ends by itself, saying why"
game_in_unshown_window
# The library is given 10 s to show the window.
expect_end 150 1 "$unshown_after with the window not shown"
grep -q "could not show its screen" "$work/game.err" ||
    fail "the game did not say why it ended: $(cat "$work/game.err")"
stop_desktop

# The SDL2 window's F11 asks the window manager for the full screen and back; one that has stopped
# answering (or none at all) must still leave the picture whole in either, and the game playing.
if [ "$backend" = sdl ]; then
    echo "A window manager that stops showing windows while the game runs: F11 to a window and back," \
        "and the game plays on"
    start_desktop none
    # Keys go to the window under the pointer once the game no longer holds them.
    xdotool mousemove 512 384
    start_game
    start_map_dropper
    xdotool key F11
    expect_picture window
    [ "$("$probe")" = "keyboard free pointer free" ] || fail "F11 did not let the keyboard go: $(game_state)"
    xdotool key F11
    expect_picture full
    [ "$("$probe")" = "keyboard grabbed pointer grabbed" ] ||
        fail "F11 again did not take the keyboard: $(game_state)"
    tokens="$tokens SPACE"
    xdotool key space
    expect_picture full
    kill -s TERM "$game_pid"
    expect_end 10 143 "SIGTERM after the switches"
    stop_desktop
else
    echo "Left out for the Allegro window: F11 to a window and back under a window manager that stops" \
        "showing windows (its F11 makes a window anew, which such a manager never shows: the case above)"
fi

echo "The X server stopped: Ctrl-C and SIGTERM still end the game within a second"
start_desktop none
for stop in INT:130 TERM:143; do
    start_game
    kill -s STOP "$xvfb_pid"
    kill -s "${stop%:*}" "$game_pid"
    expect_end 10 "${stop#*:}" "SIG${stop%:*} with the X server stopped"
    kill -s CONT "$xvfb_pid"
done
stop_desktop

# Each burst ends with a key for the game, which is taken only once the switches are done. The Allegro
# window is made anew at each switch, and a key that comes while it is being made, on a busy machine
# later than the presses gathered before the first switch, goes with the old window: there the key is
# given again until taken (both keys leave their prompt as it is when given twice).
echo "Presses of F11 a few milliseconds apart each switch"
start_desktop openbox
start_game
[ "$backend" = allegro ] && resend=space
tokens="$tokens SPACE"
xdotool key --delay 5 F11 F11 space
expect_picture full
[ "$("$probe")" = "keyboard grabbed pointer grabbed" ] || fail "two quick presses of F11 did not end in full screen"
[ "$backend" = allegro ] && resend=y
tokens="$tokens Y"
xdotool key --delay 5 F11 F11 F11 y
expect_picture window
resend=
[ "$("$probe")" = "keyboard free pointer free" ] || fail "three quick presses of F11 did not end in the window"
kill -s TERM "$game_pid"
expect_end 50 143 "SIGTERM"
stop_desktop

echo "the game never hangs on its display, and every F11 switches"
exit 0
