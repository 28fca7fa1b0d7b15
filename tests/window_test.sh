#!/bin/sh
# The window game under Xvfb against the headless runner: the same keys must give the same pictures.
#
# Usage: window_test.sh DURNAK DURNAK_HEADLESS DATA_DIR
# Exit status 0 when every picture matches, 1 on a difference, 77 when there is no X server to test on.
#
# The overland map depends on the seed clock, which the window game cannot be told; so the first game
# compares only what does not depend on it (title, load question, name entry, class menu, status panel),
# and the second loads a world saved by the headless runner, where every picture is compared whole.
set -u

. "$(dirname "$0")/compare_prelude.sh"

for tool in Xvfb xdotool import convert compare; do
    command -v "$tool" >/dev/null 2>&1 || skip "$tool is not installed"
done

work=$(mktemp -d "${TMPDIR:-/tmp}/durnak-window.XXXXXX")
xvfb_pid=
game_pid=
cleanup() {
    end_game_then_display
    rm -rf "$work"
}
trap cleanup EXIT
trap 'exit 1' INT TERM

# Xvfb chooses a free display and writes its number once it takes connections. A screen of exactly
# 640x480 means the game's picture is the whole screen, wherever the driver puts it.
start_xvfb 640x480x24 || skip "$start_problem"
DISPLAY=$xvfb_display
export DISPLAY
# Keys go to the window under the pointer: there is no window manager to give focus.
xdotool mousemove 320 240

# region: "whole" (640x480) or "panel" (rows 18-29 of cells: everything below the map area).
crop() {
    if [ "$2" = panel ]; then
        convert "$1" -gravity center -crop 640x480+0+0 +repage -gravity northwest -crop 640x192+0+288 +repage \
            "$3"
    else
        convert "$1" -gravity center -crop 640x480+0+0 +repage "$3"
    fi
}

# Waits until the window shows the expected picture; a game slower than the runner gets 20 s.
expect_picture() {
    region=$1
    crop "$work/expected.png" "$region" "$work/want.png"
    tries=0
    while :; do
        import -window root "$work/shot.png" 2>/dev/null && crop "$work/shot.png" "$region" "$work/got.png" &&
            differing=$(compare -metric AE "$work/want.png" "$work/got.png" "$work/diff.png" 2>&1) &&
            [ "${differing%% *}" = 0 ] && break
        kill -0 "$game_pid" 2>/dev/null || fail "the game ended early after '$tokens': $(head -c 600 "$work/game.err")"
        tries=$((tries + 1))
        if [ "$tries" -gt 80 ]; then
            mkdir -p window_test_failed
            cp "$work/want.png" "$work/got.png" window_test_failed/
            cp "$work/diff.png" window_test_failed/ 2>/dev/null
            fail "after '$tokens' the window differs from the headless picture in ${differing:-?} pixels" \
                "(pictures in $(pwd)/window_test_failed)"
        fi
        sleep 0.25
    done
    wait_until_waiting "$game_pid"
}

key_name() {
    case $1 in
    SPACE) echo space ;;
    ENTER) echo Return ;;
    BACKSPACE) echo BackSpace ;;
    ESC) echo Escape ;;
    EXT) echo Left ;;
    *) echo "$1" ;;
    esac
}

# Types one token in the window and compares the picture it leads to.
press() {
    tokens="$tokens $1"
    render_expected --png ../expected.png
    xdotool key "$(key_name "$1")"
    expect_picture "$2"
}

# Standard output goes to ../game.out, or to the file given.
start_game() {
    new_dir "$work/window"
    # A configuration home of its own: no choice of view the user has kept.
    (cd "$work/window" && XDG_CONFIG_HOME="$work/config" exec "$game" >"${1:-../game.out}" 2>../game.err) &
    game_pid=$!
    tokens=
    render_expected --png ../expected.png
    expect_picture whole
}

# The last key ends the game: it must leave with status 0 and the runner's exit text.
press_last() {
    tokens="$tokens $1"
    render_exit_text
    xdotool key "$(key_name "$1")"
    ends_within "$game_pid" 100 || fail "the game is still running 10 s after '$tokens'"
    wait "$game_pid"
    status=$?
    game_pid=
    [ "$status" -eq 0 ] || fail "the game ended with status $status: $(cat "$work/game.err")"
    cmp -s "$work/expected.out" "$work/game.out" || fail "the exit text differs: $(cat "$work/game.out")"
}

make_saved_world

echo "A new character (the map itself is not compared: it depends on the seed clock)"
start_game
for token in SPACE n f r x BACKSPACE; do press "$token" whole; done
# A cursor key is dropped: the name entry goes on as if nothing had been typed.
for token in EXT e d ENTER; do press "$token" whole; done
for token in 4 q; do press "$token" panel; done
press_last y

echo "The saved game in slot 3"
start_game
# Slot 7 is empty: the question comes again.
for token in SPACE y 7 Y 3; do press "$token" whole; done

# Along the path from the castle.
render_expected --text-ascii ../screen.txt
path_keys=$(path_keys_from "$work/screen.txt")
[ -n "$path_keys" ] || fail "no path square next to the castle in the saved world"
# 4 first: the frame is barred, so stamina and turns change and the message comes and goes.
for token in 4 $path_keys e SPACE; do press "$token" whole; done
# F1 shows the help over the map, F1 turns its page, any other key takes it away: the map as it was.
for token in F1 F1 z; do press "$token" whole; done

press q whole
press_last y

echo "A game whose standard output is full: the exit text lost ends it with status 1, said on stderr"
start_game /dev/full
for token in SPACE n A ENTER; do press "$token" whole; done
for token in 4 q; do press "$token" panel; done
xdotool key y
ends_within "$game_pid" 100 || fail "the game is still running 10 s after '$tokens y'"
wait "$game_pid"
status=$?
game_pid=
[ "$status" -eq 1 ] && grep -q "^durnak: cannot write standard output: No space left on device" "$work/game.err" ||
    fail "with standard output full the game ended with status $status: $(cat "$work/game.err")"

# Ctrl-C and SIGTERM end the game at once, status 128 + the signal, with nothing saved.
for signal in INT TERM; do
    start_game
    kill -s "$signal" "$game_pid"
    ends_within "$game_pid" 50 || fail "the game is still running 5 s after SIG$signal"
    wait "$game_pid"
    status=$?
    game_pid=
    want=130
    [ "$signal" = TERM ] && want=143
    [ "$status" -eq "$want" ] || fail "after SIG$signal the game ended with status $status, not $want"
    [ "$(ls "$work/window")" = "$(printf 'DURNAK3.DAT\nFONT.PCX\nGRAPHICS.BIN')" ] ||
        fail "after SIG$signal the game directory holds: $(ls "$work/window")"
done

# A display that goes away ends the game with status 1; Allegro's clean-up must not hang on it.
start_game
kill "$xvfb_pid"
xvfb_pid=
ends_within "$game_pid" 50 || fail "the game is still running 5 s after its display went away"
wait "$game_pid"
status=$?
game_pid=
[ "$status" -eq 1 ] || fail "after losing its display the game ended with status $status, not 1"
grep -q "lost its display" "$work/game.err" ||
    fail "after losing its display the game did not say so: $(head -c 300 "$work/game.err")"

echo "window and headless pictures agree"
exit 0
