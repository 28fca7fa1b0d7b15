#!/bin/sh
# The SDL2 window on a high-density desktop: weston with an output scale of 2, where a unit of the
# desktop is 2 x 2 of the display's pixels. Full screen at the desktop's own size and the window (F11)
# within it, each picture against the headless runner's PNG enlarged by the shared scaler
# (durnak-scale-picture) for the desktop's size in real pixels, the way of enlarging chosen by that
# size; F10 to the other way and back, whose blended pixels are one real pixel wide, not two; keys typed
# redraw their part of the picture in real pixels too. A game that scaled in the desktop's units would
# shrink the picture of a 1366x768 output (683x384 units) or enlarge a smaller picture twice over.
#
# Weston runs on its X11 back end, in an Xvfb of the output's size in real pixels: SDL 2.26 needs a
# seat, which weston's headless back end does not offer. The game is given no DISPLAY, only the
# compositor's socket, and no frame of libdecor's: under weston 10 the full-screen surface of a window
# with that frame is shown 12 units up and left of the output's corner, at every scale.
#
# Usage: window_hidpi_test.sh DURNAK DURNAK_HEADLESS DATA_DIR SCALER WIDTHxHEIGHT
# Exit status 0 when all agrees, 1 on a difference, 77 when weston, Xvfb or a tool is missing.
set -u

. "$(dirname "$0")/compare_prelude.sh"
# The keys typed and the game's end, as in the other window tests (the game is started here).
backend=sdl
. "$(dirname "$0")/window_game.sh"
scaler=$(absolute "$4")
size=$5
width=${size%x*}
height=${size#*x}
scale=2

for tool in weston Xvfb xdotool xwininfo import convert compare identify; do
    command -v "$tool" >/dev/null 2>&1 || skip "$tool is not installed"
done
weston --help 2>&1 | grep -q -- '--scale=' || skip "weston has no X11 back end with an output scale"
[ -x "$scaler" ] || fail "no scaler at $scaler"
[ $((width % scale)) -eq 0 ] && [ $((height % scale)) -eq 0 ] || fail "$size is no whole number of units"

work=$(mktemp -d "${TMPDIR:-/tmp}/durnak-hidpi.XXXXXX")
xvfb_pid=
weston_pid=
game_pid=
# The game goes first: it must not be left running against a compositor that is gone.
cleanup() {
    end_game_then_display
    [ -n "$weston_pid" ] && kill "$weston_pid" 2>/dev/null
    rm -rf "$work"
}
trap cleanup EXIT
trap 'exit 1' INT TERM

start_xvfb "${size}x24" || skip "$start_problem"
DISPLAY=$xvfb_display
export DISPLAY
# The desktop's background one colour that no picture has, for the window to stand out of; the
# desktop's panel keeps the top 32 units.
background='#2E5B9D'
panel=$((32 * scale))
printf '[shell]\nbackground-image=%s\nbackground-color=0xff2e5b9d\n' "$work/no-such.png" >"$work/weston.ini"
runtime=$work/runtime
mkdir -m 700 "$runtime"
socket=durnak-hidpi
: >"$work/weston.log"
XDG_RUNTIME_DIR=$runtime weston --backend=x11-backend.so --config="$work/weston.ini" --idle-time=0 \
    --socket="$socket" --width=$((width / scale)) --height=$((height / scale)) --scale=$scale \
    >"$work/weston.log" 2>&1 &
weston_pid=$!
server_up "$weston_pid" weston "$work/weston.log" test -S "$runtime/$socket" || skip "$start_problem"
output=$(xwininfo -root -tree | sed -n 's/.*"Weston Compositor[^:]*: ([^)]*) *\([0-9]*x[0-9]*\)+.*/\1/p')
[ "$output" = "$size" ] || fail "weston's output is '$output', not $size real pixels"
# The pointer rests in the top left corner: over the panel while the game is a window, over the black
# round the picture when it is full screen, where that corner is left out of the comparison.
xdotool mousemove 1 1 mousemove 0 0
corner=64

# Waits until the screen shows the runner's picture enlarged for the place ($1: full or window) in the
# view of that place ($view_full, $view_window: sharp or whole). Full screen: the whole output, the
# picture centred on black. The window: found on the background below the panel, its inside the
# picture's size in whole units, the picture in its top left corner.
expect_picture() {
    where=$1
    convert "$work/expected.png" "$work/expected.ppm"
    if [ "$where" = full ]; then
        place=$("$scaler" "$view_full" "$width" "$height" "$work/expected.ppm" "$work/want.ppm") ||
            fail "the scaler failed"
        set -- $(echo "$place" | tr 'x+' '  ')
        [ "$3" -ge "$corner" ] || [ "$4" -ge "$corner" ] || fail "at $size the pointer's corner is on the picture ($place)"
        convert "$work/want.ppm" -fill black -draw "rectangle 0,0 $((corner - 1)),$((corner - 1))" "$work/want.png"
    else
        "$scaler" --window "$view_window" "$width" "$height" "$work/expected.ppm" "$work/want.ppm" >/dev/null ||
            fail "the scaler failed"
        convert "$work/want.ppm" "$work/want.png"
        picture=$(identify -format '%wx%h' "$work/want.png")
        inside="$(((${picture%x*} + scale - 1) / scale * scale))x$(((${picture#*x} + scale - 1) / scale * scale))"
    fi
    deadline=$(($(date +%s) + 30))
    while :; do
        seen=nowhere
        rm -f "$work/got.png"
        if import -window root "$work/shot.png" 2>/dev/null; then
            if [ "$where" = full ]; then
                convert "$work/shot.png" -alpha off -fill black \
                    -draw "rectangle 0,0 $((corner - 1)),$((corner - 1))" "$work/got.png"
            else
                # The bounds of what is not background below the panel (a frame of background round it).
                bounds=$(convert "$work/shot.png" -alpha off -crop "+0+$panel" +repage -fill black +opaque "$background" \
                    -fill white -opaque "$background" -bordercolor white -border 1 -format '%@' info: 2>/dev/null)
                set -- $(echo "$bounds" | tr 'x+' '  ')
                [ $# -eq 4 ] && seen="$1x$2 inside"
                if [ "$seen" = "$inside inside" ]; then
                    convert "$work/shot.png" -alpha off -crop "$picture+$(($3 - 1))+$(($4 - 1 + panel))" +repage \
                        "$work/got.png"
                fi
            fi
        fi
        differing=$(compare -metric AE "$work/want.png" "$work/got.png" /dev/null 2>&1) &&
            [ "${differing%% *}" = 0 ] && break
        kill -0 "$game_pid" 2>/dev/null || fail "the game ended early after '$tokens' at $size: $(head -c 600 "$work/game.err")"
        if [ "$(date +%s)" -ge "$deadline" ]; then
            mkdir -p window_hidpi_test_failed
            cp "$work/want.png" "$work/shot.png" window_hidpi_test_failed/
            [ "$where" = window ] && [ "$seen" != "$inside inside" ] &&
                fail "at $size after '$tokens' the window is $seen on the screen, not $inside inside" \
                    "(pictures in $(pwd)/window_hidpi_test_failed)"
            fail "at $size ($where) after '$tokens' the screen differs from the headless picture in" \
                "${differing:-?} pixels (pictures in $(pwd)/window_hidpi_test_failed)"
        fi
        sleep 0.25
    done
    wait_until_waiting "$game_pid"
}

# F11: the other mode, with the picture as it was.
switch_to() {
    xdotool key F11
    expect_picture "$1"
}

# F10: the other way of enlarging, in both places, the picture as it was; kept in the configuration file.
switch_view() {
    [ "$1" = full ] && now=$view_full || now=$view_window
    [ "$now" = sharp ] && view_full=whole || view_full=sharp
    view_window=$view_full
    xdotool key F10
    expect_picture "$1"
    [ "$(grep -v '^#' "$work/config/durnak/view.conf" 2>/dev/null)" = "scaling=$view_full" ] ||
        fail "at $size after F10 the configuration file holds '$(cat "$work/config/durnak/view.conf" 2>&1)'"
}

view_full=$("$scaler" --mode "$width" "$height")
view_window=$("$scaler" --window --mode "$width" "$height")
echo "$size at scale $scale ($((width / scale))x$((height / scale)) units): full screen in $view_full," \
    "the window in $view_window (sharp fit or whole factor)"

new_dir "$work/window"
(cd "$work/window" && exec env -u DISPLAY XDG_RUNTIME_DIR="$runtime" WAYLAND_DISPLAY="$socket" \
    SDL_VIDEODRIVER=wayland SDL_VIDEO_WAYLAND_ALLOW_LIBDECOR=0 XDG_CONFIG_HOME="$work/config" \
    "$game" >../game.out 2>../game.err </dev/null) &
game_pid=$!
tokens=
render_expected --png ../expected.png
expect_picture full
press SPACE SPACE full
press n N full
press f f full
switch_to window
press r r window
switch_view window
switch_to full
press e e full
switch_view full
switch_to window

kill -s TERM "$game_pid"
expect_status 143 "SIGTERM at $size"
[ "$(ls "$work/window")" = "$(printf 'FONT.PCX\nGRAPHICS.BIN')" ] || fail "the game left: $(ls "$work/window")"
grep -q . "$work/game.err" && fail "at $size the game said: $(cat "$work/game.err")"

echo "full screen, window and headless pictures agree in the display's real pixels"
exit 0
