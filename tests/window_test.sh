#!/bin/sh
# The window game under Xvfb against the headless runner: the same keys must give the same pictures.
#
# Usage: window_test.sh DURNAK DURNAK_HEADLESS DATA_DIR sdl|allegro
# Exit status 0 when every picture matches, 1 on a difference, 77 when there is no X server to test on.
#
# The overland map depends on the seed clock, which the window game cannot be told; so the first game
# compares only what does not depend on it (title, load question, name entry, class menu, status panel),
# and the second loads a world saved by the headless runner, where every picture is compared whole.
set -u

. "$(dirname "$0")/compare_prelude.sh"
backend=$4
help_of=$backend
. "$(dirname "$0")/window_game.sh"

need_tools Xvfb xdotool xprop import convert compare
make_work window
# A screen of exactly 640x480 means the game's picture is the whole screen, wherever the driver puts it.
start_desktop 640x480

# The screen cut to region: "whole" (640x480) or "panel" (rows 18-29 of cells: everything below the map
# area).
crop() {
    if [ "$2" = panel ]; then
        convert "$1" -gravity center -crop 640x480+0+0 +repage -gravity northwest -crop 640x192+0+288 +repage \
            "$3"
    else
        convert "$1" -gravity center -crop 640x480+0+0 +repage "$3"
    fi
}
shoot_region() { shoot_screen && crop "$work/got.png" "$region" "$work/got.png"; }

# Waits until the window shows the expected picture; a game slower than the runner gets 20 s.
expect_picture() {
    region=$1
    crop "$work/expected.png" "$region" "$work/want.png"
    await_picture 80 "the window" shoot_region
}

# The last key ends the game, N its summary: it must leave with status 0 and the runner's exit text.
press_last() {
    tokens="$tokens $1"
    render_exit_text
    xdotool key "$(key_name "$1")"
    xdotool key n
    expect_status 0 "'$tokens'"
    cmp -s "$work/expected.out" "$work/game.out" || fail "the exit text differs: $(cat "$work/game.out")"
}

make_saved_world

echo "A new character (the map itself is not compared: it depends on the seed clock)"
start_game whole
for token in SPACE n f r x BACKSPACE; do press "$token" "$token" whole; done
# A cursor key is dropped: the name entry goes on as if nothing had been typed.
for token in EXT e d ENTER; do press "$token" "$token" whole; done
for token in 4 q; do press "$token" "$token" panel; done
press_last y

echo "The saved game in slot 3"
start_game whole
# Slot 7 is empty: the question comes again.
for token in SPACE y 7 Y 3; do press "$token" "$token" whole; done

# Along the path from the castle.
render_expected --text-ascii ../screen.txt
path_keys=$(path_keys_from "$work/screen.txt")
[ -n "$path_keys" ] || fail "no path square next to the castle in the saved world"
# 4 first: the frame is barred, so stamina and turns change and the message comes and goes.
for token in 4 $path_keys e SPACE; do press "$token" "$token" whole; done
# F1 shows the help over the map, F1 turns its page, any other key takes it away: the map as it was.
for token in F1 F1 z; do press "$token" "$token" whole; done

press q q whole
press_last y

echo "A game whose standard output is full: the exit text lost ends it with status 1, said on stderr"
game_out=/dev/full
start_game whole
game_out=../game.out
for token in SPACE n A ENTER; do press "$token" "$token" whole; done
for token in 4 q; do press "$token" "$token" panel; done
xdotool key y
xdotool key n
expect_status 1 "'$tokens y' with standard output full"
grep -q "^durnak: cannot write standard output: No space left on device" "$work/game.err" ||
    fail "with standard output full the game ended with status $status: $(cat "$work/game.err")"

# Ctrl-C and SIGTERM end the game at once, status 128 + the signal, with nothing saved.
for signal in INT TERM; do
    start_game whole
    kill -s "$signal" "$game_pid"
    want=130
    [ "$signal" = TERM ] && want=143
    expect_status "$want" "SIG$signal"
    [ "$(ls "$work/window")" = "$(printf 'DURNAK3.DAT\nFONT.PCX\nGRAPHICS.BIN')" ] ||
        fail "after SIG$signal the game directory holds: $(ls "$work/window")"
done

# A display that goes away ends the game with status 1; the library's clean-up must not hang on it.
start_game whole
kill "$xvfb_pid"
xvfb_pid=
expect_status 1 "its display went away"
grep -q "lost its display" "$work/game.err" ||
    fail "after losing its display the game did not say so: $(head -c 300 "$work/game.err")"

echo "window and headless pictures agree"
exit 0
