#!/bin/sh
# The window game under a window manager (Xvfb with openbox) ends as its close button ends it, status
# 130 with nothing saved and the screen given back, on Alt+F4 and on the window manager's close (what a
# taskbar or a pager asks for): in full screen, which holds the keyboard so that the window manager never
# sees Alt+F4, as in the window. The Allegro window's full screen is no window the window manager
# manages, and has no close of the window manager's to answer.
#
# Usage: window_close_test.sh DURNAK DURNAK_HEADLESS DATA_DIR GRAB_PROBE WM_CLOSE sdl|allegro
# Exit status 0 when every way ends the game, 1 when one does not, 77 when Xvfb, openbox or a tool is
# missing.
set -u

. "$(dirname "$0")/compare_prelude.sh"
backend=$6
. "$(dirname "$0")/window_game.sh"
need_tools Xvfb openbox xdotool xprop import convert compare
use_probe "$4"
wm_close=$(absolute "$5")
[ -x "$wm_close" ] || fail "no window manager's close at $wm_close"
make_work close

# Waits until the screen (full) or the game's window (window) shows the runner's picture, enlarged as
# the shared scaler enlarges it there by default on the 1024x768 desktop.
expect_picture() {
    scale_expected "$1" "" 1024 768
    convert "$work/want.ppm" "$work/want.png"
    if [ "$1" = full ]; then
        await_picture 40 "the full screen" shoot_screen
    else
        await_picture 40 "the window" shoot_window "$(active_window)"
    fi
}

# The game's window among those the window manager manages, or nothing.
managed_game_window() {
    for id in $(xprop -root _NET_CLIENT_LIST 2>/dev/null | grep -o '0x[0-9a-f]*'); do
        case $(xprop -id "$id" WM_NAME 2>/dev/null) in
        *'"The Durnak"') echo "$id" && return ;;
        esac
    done
}

# The game, started full screen at its title, then put in the window where $1 says so.
start_in() {
    start_game full
    [ "$1" = full ] && return
    xdotool key F11
    expect_picture window
}

# The game ends as the close button ends it, after what $1 says: status 130, the game directory as it
# was, the keyboard and the pointer let go.
expect_closed() {
    expect_status 130 "$1"
    [ "$(ls "$work/window")" = "$(printf 'FONT.PCX\nGRAPHICS.BIN')" ] ||
        fail "after $1 the game directory changed: $(ls "$work/window")"
    grabs=$("$probe")
    [ "$grabs" = "keyboard free pointer free" ] || fail "after $1: $grabs"
}

start_desktop 1024x768 openbox
# (scale_expected keeps its own $place.)
for where in full window; do
    echo "$where: Alt+F4"
    start_in "$where"
    xdotool key alt+F4
    expect_closed "Alt+F4 in the $where"

    start_in "$where"
    target=$(managed_game_window)
    if [ -z "$target" ]; then
        [ "$backend/$where" = allegro/full ] || fail "the window manager does not manage the $where's window"
        echo "$where: no window the window manager manages"
        kill -s TERM "$game_pid"
        expect_status 143 SIGTERM
        continue
    fi
    echo "$where: the window manager's close"
    "$wm_close" "$target" || fail "the window manager's close could not be asked for"
    expect_closed "the window manager's close in the $where"
done

echo "Alt+F4 and the window manager's close end the game, full screen and in the window"
exit 0
