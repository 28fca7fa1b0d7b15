# Sourced by the window tests (window_test.sh, window_desktop_test.sh, window_pad_test.sh,
# window_stuck_test.sh) after compare_prelude.sh, with the window back end to test in $backend (sdl or
# allegro): the work directory and its clean-up, a desktop under Xvfb, the game started in its window,
# the keys typed into it, the screen compared with the runner's picture, the end awaited. The sourcing
# script defines expect_picture, which compares what the game shows with the runner's picture
# $work/expected.png (through await_picture).

case $backend in
# The window libraries name their windows' class differently: the test knows whose window it sees.
sdl) game_option= window_class=durnak ;;
allegro) game_option=--allegro window_class=allegro ;;
*) fail "unknown window back end '$backend' (sdl or allegro)" ;;
esac

# Skips the test unless every tool named is installed.
need_tools() {
    for tool in "$@"; do
        command -v "$tool" >/dev/null 2>&1 || skip "$tool is not installed"
    done
}

# The grab probe ($1) and the shared scaler beside it, for the tests on desktops larger than the picture.
use_probe() {
    probe=$(absolute "$1")
    scaler=$(dirname "$probe")/durnak-scale-picture
    [ -x "$probe" ] || fail "no grab probe at $probe"
    [ -x "$scaler" ] || fail "no scaler at $scaler"
}

# $work, a directory of the test's own (named after $1), gone with the game, the window manager and the
# X server when the test ends.
make_work() {
    work=$(mktemp -d "${TMPDIR:-/tmp}/durnak-$1.XXXXXX")
    xvfb_pid=
    wm_pid=
    game_pid=
    failed_dir=$(basename "$0" .sh)_failed
    trap 'stop_desktop; rm -rf "$work"' EXIT
    trap 'exit 1' INT TERM
}

# An X server of $1 (WIDTHxHEIGHT, 24-bit colour) on $DISPLAY, with openbox (its own settings, none of
# the user's) when $2 says so; with no window manager, keys go to the window under the pointer, put at
# the middle of the screen. On a busy machine a new server now and then refuses its first client; such a
# desktop is started again, and the test skipped after 3 attempts.
start_desktop() {
    attempt=1
    until try_desktop "$@"; do
        stop_desktop
        attempt=$((attempt + 1))
        [ "$attempt" -le 3 ] || skip "$start_problem (3 attempts)"
    done
}
# One attempt: true with the server taking clients (and openbox managing it); else false, and
# $start_problem says why.
try_desktop() {
    start_xvfb "$1x24" || return 1
    DISPLAY=$xvfb_display
    export DISPLAY
    if [ "${2:-none}" = openbox ]; then
        start_openbox
        return
    fi
    start_problem="the X server at $DISPLAY refused its first client"
    xdotool mousemove "$((${1%x*} / 2))" "$((${1#*x} / 2))"
}

# Ends the game (by force after 5 s), the window manager and the X server (going on first, where the
# test stopped it).
stop_desktop() {
    [ -n "$wm_pid" ] && kill "$wm_pid" 2>/dev/null
    [ -n "$xvfb_pid" ] && kill -s CONT "$xvfb_pid" 2>/dev/null
    end_game_then_display
    game_pid=
    wm_pid=
    xvfb_pid=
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

# xdotool's name of the key a token stands for.
key_name() {
    case $1 in
    SPACE) echo space ;;
    ENTER) echo Return ;;
    BACKSPACE) echo BackSpace ;;
    ESC) echo Escape ;;
    EXT) echo Left ;;
    RIGHT) echo Right ;;
    *) echo "$1" ;;
    esac
}

# The game's window: the one window of that name.
game_window_id() {
    xdotool search --name '^The Durnak$' 2>/dev/null | head -n 1
}

# The window the window manager made active (openbox gives a new window the focus), or nothing.
active_window() {
    xdotool getactivewindow 2>/dev/null
}

# The whole screen, or the window given, in $work/got.png.
shoot_screen() { import -window root "$work/got.png" 2>/dev/null; }
shoot_window() { [ -n "$1" ] && import -window "$1" "$work/got.png" 2>/dev/null; }

# The runner's picture enlarged by the shared scaler as the game shows it on a $3 x $4 desktop, full
# screen (full) or in the window (window), in the view $2 (sharp or whole; empty: the place's default),
# in $work/want.ppm.
scale_expected() {
    place=
    [ "$1" = window ] && place=--window
    view=${2:-$("$scaler" $place --mode "$3" "$4")}
    convert "$work/expected.png" "$work/expected.ppm"
    "$scaler" $place "$view" "$3" "$4" "$work/expected.ppm" "$work/want.ppm" >/dev/null ||
        fail "the scaler failed"
}

# Waits until the picture that the command after $1 and $2 takes into $work/got.png is $work/want.png,
# looking every 0.25 s, $1 times more at the most, and then until the game waits for a key; $2 says what
# is compared, for a failure, which keeps the pictures in $failed_dir.
await_picture() {
    tries_left=$1 what=$2
    shift 2
    while :; do
        differing=
        "$@" && differing=$(compare -metric AE "$work/want.png" "$work/got.png" /dev/null 2>&1) &&
            [ "${differing%% *}" = 0 ] && break
        kill -0 "$game_pid" 2>/dev/null || fail "the game ended early after '$tokens' ($what): $(game_state)"
        tries_left=$((tries_left - 1))
        if [ "$tries_left" -lt 0 ]; then
            mkdir -p "$failed_dir"
            cp "$work/want.png" "$failed_dir/"
            cp "$work/got.png" "$failed_dir/" 2>/dev/null &&
                compare "$work/want.png" "$work/got.png" "$failed_dir/diff.png" 2>/dev/null
            fail "after '$tokens' $what differs from the runner's picture in ${differing:-?} pixels" \
                "(pictures in $(pwd)/$failed_dir); $(game_state)"
        fi
        sleep 0.25
    done
    wait_until_waiting "$game_pid"
}

# Starts the game with the arguments given in a fresh game directory (with the saved slot, once made),
# in the back end's window, with its standard output to $game_out (from that directory) and a
# configuration home of its own ($work/config: no choice of view the user has kept).
game_out=../game.out
launch_game() {
    new_dir "$work/window"
    (cd "$work/window" && XDG_CONFIG_HOME="$work/config" exec "$game" $game_option "$@" \
        >"$game_out" 2>../game.err) &
    game_pid=$!
    tokens=
}

# The game launched, its first picture compared (expect_picture with the arguments given), and its
# window the back end's own.
start_game() {
    launch_game
    render_expected --png ../expected.png
    expect_picture "$@"
    class=$(xprop -id "$(game_window_id)" WM_CLASS 2>/dev/null)
    case $class in
    *"\"$window_class\""*) ;;
    *) fail "the game's window is not the $backend window: $class" ;;
    esac
}

# Types a key ($1, a token's name); the runner is given the token $2 for it ("-" for none: the key must
# change nothing); then the picture is compared (expect_picture with the other arguments).
press() {
    key=$1 token=$2
    shift 2
    [ "$token" = - ] || tokens="$tokens $token"
    render_expected --png ../expected.png
    xdotool key "$(key_name "$key")"
    expect_picture "$@"
}

# The game ends with status $1 within $3 tenths of a second after what $2 says; by default 20 s, a
# bound for a game that hangs, not for a busy machine (the tests of how soon it ends give their own).
expect_status() {
    ends_within "$game_pid" "${3:-200}" ||
        fail "the game is still running $((${3:-200} / 10)) s after $2: $(game_state)"
    wait "$game_pid"
    status=$?
    game_pid=
    [ "$status" -eq "$1" ] ||
        fail "after $2 the game ended with status $status, not $1: $(head -c 500 "$work/game.err")"
}
