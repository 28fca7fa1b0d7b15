#!/bin/sh
# The window game when its display does not answer, and F11 pressed in quick bursts (Xvfb):
# - under a window manager that never shows a window, the game waits inside the graphics library for
#   its window (the Allegro one after F11, which makes a window anew; the SDL2 one at the start, as its
#   F11 keeps the window it has); a stop signal still ends it within a second with 128 + the signal, and
#   without one the game ends by itself within the library's bound, with status 1 and a message;
# - the SDL2 window, shown before its window manager stops showing windows, goes to the window and
#   back with F11 and plays on;
# - with the X server stopped, Ctrl-C and SIGTERM still end the game within a second, and each stop
#   signal does so before the server has answered the game at all;
# - under openbox, presses of F11 a few milliseconds apart each switch, and the key after them counts.
#
# Usage: window_stuck_test.sh DURNAK DURNAK_HEADLESS DATA_DIR MAP_DROPPER GRAB_PROBE sdl|allegro
# Exit status 0 when all is well, 1 on a fault, 77 when Xvfb, openbox or a tool is missing.
set -u

. "$(dirname "$0")/compare_prelude.sh"
dropper=$(absolute "$4")
backend=$6
. "$(dirname "$0")/window_game.sh"
need_tools Xvfb openbox xdotool xprop import convert compare
[ -x "$dropper" ] || fail "no window manager stand-in at $dropper"
use_probe "$5"
make_work stuck

# The window manager that never shows a window, on $DISPLAY.
start_map_dropper() {
    "$dropper" >"$work/wm.log" 2>&1 &
    wm_pid=$!
    server_up "$wm_pid" "the window manager stand-in" "$work/wm.log" grep -qs '^ready$' "$work/wm.log" ||
        fail "$start_problem"
}

# The window the window manager made active; where none does, the game's window by its name.
shoot_game_window() { shoot_window "$(active_window || game_window_id)"; }

# The picture taken by the command given; before every twelfth look after the first (every 3 s), the key
# $resend is given again, where one typed during a switch may be lost (see below).
resend=
looks=0
shoot_resending() {
    [ -n "$resend" ] && [ "$looks" -gt 0 ] && [ $((looks % 12)) -eq 0 ] && xdotool key "$resend"
    looks=$((looks + 1))
    "$@"
}

# Waits until the screen (full) or the game's window (window) shows the runner's picture, enlarged as
# the shared scaler enlarges it there by default on the 1024x768 desktop.
expect_picture() {
    scale_expected "$1" "" 1024 768
    convert "$work/want.ppm" "$work/want.png"
    looks=0
    if [ "$1" = full ]; then
        await_picture 80 "the full screen" shoot_resending shoot_screen
    else
        await_picture 80 "the window" shoot_resending shoot_game_window
    fi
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
        start_game full
        switch_to_unshown_window
        return
    fi
    launch_game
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
start_desktop 1024x768
start_map_dropper
for stop in TERM:143 INT:130 HUP:129; do
    game_in_unshown_window
    kill -s "${stop%:*}" "$game_pid"
    expect_status "${stop#*:}" "SIG${stop%:*} with the window not shown" 10
done

echo "A window that is never shown: the game ends by itself, saying why"
game_in_unshown_window
# The library is given 10 s to show the window.
expect_status 1 "$unshown_after with the window not shown" 150
grep -q "could not show its screen" "$work/game.err" ||
    fail "the game did not say why it ended: $(cat "$work/game.err")"
stop_desktop

# The SDL2 window's F11 asks the window manager for the full screen and back; one that has stopped
# answering (or none at all) must still leave the picture whole in either, and the game playing.
if [ "$backend" = sdl ]; then
    echo "A window manager that stops showing windows while the game runs: F11 to a window and back," \
        "and the game plays on"
    # With no window manager yet, the window is shown at once.
    start_desktop 1024x768
    start_game full
    start_map_dropper
    xdotool key F11
    expect_picture window
    [ "$("$probe")" = "keyboard free pointer free" ] || fail "F11 did not let the keyboard go: $(game_state)"
    xdotool key F11
    expect_picture full
    [ "$("$probe")" = "keyboard grabbed pointer grabbed" ] ||
        fail "F11 again did not take the keyboard: $(game_state)"
    press SPACE SPACE full
    kill -s TERM "$game_pid"
    expect_status 143 "SIGTERM after the switches" 10
    stop_desktop
else
    echo "Left out for the Allegro window: F11 to a window and back under a window manager that stops" \
        "showing windows (its F11 makes a window anew, which such a manager never shows: the case above)"
fi

echo "The X server stopped: Ctrl-C and SIGTERM still end the game within a second"
start_desktop 1024x768
for stop in INT:130 TERM:143; do
    start_game full
    kill -s STOP "$xvfb_pid"
    kill -s "${stop%:*}" "$game_pid"
    expect_status "${stop#*:}" "SIG${stop%:*} with the X server stopped" 10
    kill -s CONT "$xvfb_pid"
done
echo "The X server stopped before the game starts: each stop signal still ends the game within a second"
for stop in INT:130 TERM:143 HUP:129; do
    kill -s STOP "$xvfb_pid"
    launch_game
    # Waiting for the server's first answer, which does not come: connected, and asleep in poll.
    tries=0 seen=0
    while [ "$seen" -lt 2 ]; do
        if ls -l "/proc/$game_pid/fd" 2>/dev/null | grep -q 'socket:' &&
            grep -q poll "/proc/$game_pid/wchan" 2>/dev/null; then seen=$((seen + 1)); else seen=0; fi
        tries=$((tries + 1))
        [ "$tries" -le 400 ] || fail "the game did not wait for the stopped X server within 20 s: $(game_state)"
        sleep 0.05
    done
    kill -s "${stop%:*}" "$game_pid"
    expect_status "${stop#*:}" "SIG${stop%:*} with the X server stopped before it answered" 10
    kill -s CONT "$xvfb_pid"
done
stop_desktop

# Each burst ends with a key for the game, which is taken only once the switches are done. The Allegro
# window is made anew at each switch, and a key that comes while it is being made, on a busy machine
# later than the presses gathered before the first switch, goes with the old window: there the key is
# given again until taken (both keys leave their prompt as it is when given twice).
echo "Presses of F11 a few milliseconds apart each switch"
start_desktop 1024x768 openbox
start_game full
[ "$backend" = allegro ] && resend=space
tokens="$tokens SPACE"
render_expected --png ../expected.png
xdotool key --delay 5 F11 F11 space
expect_picture full
[ "$("$probe")" = "keyboard grabbed pointer grabbed" ] || fail "two quick presses of F11 did not end in full screen"
[ "$backend" = allegro ] && resend=y
tokens="$tokens Y"
render_expected --png ../expected.png
xdotool key --delay 5 F11 F11 F11 y
expect_picture window
resend=
[ "$("$probe")" = "keyboard free pointer free" ] || fail "three quick presses of F11 did not end in the window"
kill -s TERM "$game_pid"
expect_status 143 SIGTERM
stop_desktop

echo "the game never hangs on its display, and every F11 switches"
exit 0
