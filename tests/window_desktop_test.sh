#!/bin/sh
# The window game on desktops larger than its picture (Xvfb with openbox): full screen at the desktop's
# own size with the picture enlarged (by the whole factor or in sharp fit, as the desktop's size asks) and
# centred on black, F11 and Alt+Enter to a window and back, F10 between the two ways of enlarging and the
# choice kept for the next game, a malformed file of that choice, the close button, the stop signals, and
# the cursor keys; every picture against the headless runner's PNG enlarged by the shared scaler
# (durnak-scale-picture, beside the probe).
#
# Usage: window_desktop_test.sh DURNAK DURNAK_HEADLESS DATA_DIR GRAB_PROBE sdl|allegro [WIDTHxHEIGHT...]
# Exit status 0 when all agrees, 1 on a difference, 77 when Xvfb, openbox or a tool is missing.
set -u

. "$(dirname "$0")/compare_prelude.sh"
backend=$5
. "$(dirname "$0")/window_game.sh"
need_tools Xvfb openbox xdotool xwininfo xdpyinfo xprop import convert compare
use_probe "$4"
shift 5
[ $# -gt 0 ] || set -- 1024x768 1920x1080 3840x2160
make_work desktop

# An X server of the given size with openbox on it, seen to be that size.
start_openbox_desktop() {
    start_desktop "$1" openbox
    screen_size=$(xdpyinfo | sed -n 's/^ *dimensions: *\([0-9]*x[0-9]*\) pixels.*/\1/p')
    [ "$screen_size" = "$1" ] || fail "the X server is $screen_size, not $1"
}

# The game's window, cut to the place compared.
shoot_cropped_window() {
    shoot_window "$(active_window)" && convert "$work/got.png" -crop "$crop" +repage "$work/got.png"
}

# Waits until the screen (full) or the game's window (window) shows the expected picture, enlarged in
# the view of that place ($view_full, $view_window: sharp or whole), in full screen centred on black;
# "panel" compares only the window's rows wholly below the map (cell rows 18-27).
expect_picture() {
    where=$1
    if [ "$where" = full ]; then
        scale_expected full "$view_full" "$width" "$height"
    else
        scale_expected window "$view_window" "$width" "$height"
    fi
    picture_size=$(identify -format '%wx%h' "$work/want.ppm")
    crop="+0+0"
    if [ "${2:-whole}" = panel ]; then
        picture_h=${picture_size#*x}
        top=$(((288 * picture_h + 479) / 480))
        crop="${picture_size%x*}x$((picture_h - top))+0+$top"
    fi
    convert "$work/want.ppm" -crop "$crop" +repage "$work/want.png"
    if [ "$where" = full ]; then
        await_picture 40 "at $size the full screen" shoot_screen
    else
        await_picture 40 "at $size the window" shoot_cropped_window
    fi
}

# The window has the inside the desktop allows: the picture as large as its view makes it in the space
# the desktop leaves a window (what expect_picture last scaled for the window).
expect_window_size() {
    win=$(active_window)
    [ -n "$win" ] || fail "at $size no window has the focus after '$tokens'"
    inside=$(xwininfo -id "$win" | awk '/Width:/ { w = $2 } /Height:/ { h = $2 } END { print w "x" h }')
    [ "$inside" = "$picture_size" ] || fail "at $size the window is $inside inside, not $picture_size"
}

# F10: the other way of enlarging, in both places, the picture as it was; kept in the game's
# configuration file.
switch_view() {
    [ "$2" = full ] && now=$view_full || now=$view_window
    [ "$now" = sharp ] && view_full=whole || view_full=sharp
    view_window=$view_full
    xdotool key F10
    render_expected --png ../expected.png
    expect_picture "$2"
    [ "$2" = window ] && expect_window_size
    [ "$(grep -v '^#' "$work/config/durnak/view.conf" 2>/dev/null)" = "scaling=$view_full" ] ||
        fail "at $size after F10 the configuration file holds '$(cat "$work/config/durnak/view.conf" 2>&1)'"
}

expect_grab() {
    grabs=$("$probe")
    [ "$grabs" = "keyboard $1 pointer $1" ] || fail "at $size after '$tokens': $grabs, not $1"
}

# F11 or Alt+Enter: the other mode, with the picture as it was.
switch_to() {
    xdotool key "$1"
    render_expected --png ../expected.png
    expect_picture "$2"
    [ "$2" = window ] && expect_window_size
}

# The game ends with status $1, having saved nothing.
expect_end() {
    expect_status "$1" "$2 at $size"
    cmp -s "$work/DURNAK3.DAT" "$work/window/DURNAK3.DAT" &&
        [ "$(ls "$work/window")" = "$(printf 'DURNAK3.DAT\nFONT.PCX\nGRAPHICS.BIN')" ] ||
        fail "at $size after $2 the game directory changed: $(ls "$work/window")"
    expect_grab free
    [ "$(xdpyinfo | sed -n 's/^ *dimensions: *\([0-9]*x[0-9]*\) pixels.*/\1/p')" = "$screen_size" ] ||
        fail "at $size after $2 the screen is no longer $screen_size"
}

# Clicks the close button at the right end of openbox's title bar.
click_close_button() {
    win=$(active_window)
    frame=$(xwininfo -id "$win" -tree | sed -n 's/.*Parent window id: \(0x[0-9a-f]*\).*/\1/p')
    set -- $(xwininfo -id "$frame" | awk '/Absolute upper-left X/ { x = $4 } /Absolute upper-left Y/ { y = $4 }
        /Width:/ { w = $2 } END { print x, y, w }')
    xdotool mousemove "$(($1 + $3 - 11))" "$(($2 + 10))" click 1
}

# The saved world: a Warrior who rests at the first castle and leaves, saving in slot 3; one whose
# castle has a path square to its right, where a turn meets no monster (a timed fight would not wait
# for the comparisons).
path_to_the_right() {
    set -- "$1" $(player_cell "$1")
    [ $# -eq 3 ] && is_path_cell "$1" $(($2 + 1)) "$3"
}
clock=12345
while :; do
    new_dir "$work/maker"
    (cd "$work/maker" && echo 'SPACE N f r e d ENTER 4 5 Y 3' | "$headless" --clock "$clock" - >/dev/null) ||
        fail "the headless runner could not make a saved game"
    (cd "$work/maker" && echo 'SPACE y 3' | "$headless" --text-ascii screen.txt - >/dev/null 2>&1)
    path_to_the_right "$work/maker/screen.txt" && break
    clock=$((clock + 1))
    [ "$clock" -lt 12445 ] || fail "no world of clocks 12345-12444 has a path to the right of its castle"
done
cp "$work/maker/DURNAK3.DAT" "$work/"

first=yes
for size in "$@"; do
    width=${size%x*}
    height=${size#*x}
    default_full=$("$scaler" --mode "$width" "$height")
    default_window=$("$scaler" --window --mode "$width" "$height")
    view_full=$default_full
    view_window=$default_window
    echo "$size: full screen in $view_full, the window in $view_window (sharp fit or whole factor)"
    start_openbox_desktop "$size"
    rm -rf "$work/config/durnak"

    start_game full
    expect_grab grabbed
    press SPACE SPACE full
    press y y full
    # An arrow at the slot prompt chooses nothing: the prompt still waits for its digit.
    press RIGHT - full
    press 3 3 full
    # At the turn prompt the Right arrow moves as 6 does.
    cp "$work/expected.png" "$work/before.png"
    press RIGHT 6 full
    compare -metric AE "$work/before.png" "$work/expected.png" /dev/null >/dev/null 2>&1 &&
        fail "6 changes nothing on the map: the arrow's move is not shown"
    switch_to F11 window
    expect_grab free
    press 5 5 window
    switch_view F10 window
    switch_to F11 full
    expect_grab grabbed
    press e e full
    # At the rating, which any key ends, F10 is no key of the game's.
    switch_view F10 full
    switch_to alt+Return window
    press SPACE SPACE window
    click_close_button
    expect_end 130 "the close button"
    grep -q . "$work/game.err" && fail "at $size the game said: $(cat "$work/game.err")"

    # The choice outlives the game; a malformed file is ignored, with a line, and left as it was.
    start_game full
    printf 'scaling=huge\n' >"$work/config/durnak/view.conf"
    kill -s HUP "$game_pid"
    expect_end 129 SIGHUP
    view_full=$default_full
    view_window=$default_window
    start_game full
    [ "$(cat "$work/config/durnak/view.conf")" = "scaling=huge" ] || fail "at $size the malformed file was rewritten"
    [ "$(cat "$work/game.err")" = "The Durnak ignores $work/config/durnak/view.conf: it should hold lines of scaling=sharp or whole, palette=default, high-contrast or deuteranopia, and more-time=2, 3, 5 or untimed, each once." ] ||
        fail "at $size the malformed file gave: $(cat "$work/game.err")"
    kill -s HUP "$game_pid"
    expect_end 129 SIGHUP

    if [ "$first" = yes ]; then
        first=no
        # Alt+Enter in the name entry is no Enter: the name goes on.
        start_game full
        press SPACE SPACE full
        press n N full
        press f f full
        switch_to alt+Return window
        press r r window
        press ENTER ENTER window
        # An arrow at the class menu chooses no class.
        press RIGHT - window
        press 4 4 window panel
        kill -s QUIT "$game_pid"
        expect_end 131 SIGQUIT
        start_game full
        kill -s HUP "$game_pid"
        expect_end 129 SIGHUP
        # Presses of F11 a few milliseconds apart each switch: three end in the window, and the key
        # after them counts (the SDL2 window; the Allegro one switches once for such a burst today).
        if [ "$backend" = sdl ]; then
            start_game full
            xdotool key --delay 5 F11 F11 F11
            render_expected --png ../expected.png
            expect_picture window
            expect_window_size
            expect_grab free
            press SPACE SPACE window
            kill -s TERM "$game_pid"
            expect_end 143 SIGTERM
        fi
    fi
    stop_desktop
done

echo "full screen, window and headless pictures agree"
exit 0
