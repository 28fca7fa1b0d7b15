# Sourced by the window tests (window_test.sh, window_desktop_test.sh) after compare_prelude.sh, with
# the window back end to test in $backend (sdl or allegro): the game started in its window, the keys
# typed into it, the end awaited. The sourcing script defines expect_picture, which compares the window
# with the runner's picture $work/expected.png.

case $backend in
# The window libraries name their windows' class differently: the test knows whose window it sees.
sdl) game_option= window_class=durnak ;;
allegro) game_option=--allegro window_class=allegro ;;
*) fail "unknown window back end '$backend' (sdl or allegro)" ;;
esac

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

# The game in a fresh game directory (with the saved slot, once made), started in the back end's
# window with its standard output to $game_out (from that directory) and a configuration home of its own
# ($work/config: no choice of view the user has kept); its first picture is compared (expect_picture
# with the arguments given), and its window must be the back end's own.
game_out=../game.out
start_game() {
    new_dir "$work/window"
    (cd "$work/window" && XDG_CONFIG_HOME="$work/config" exec "$game" $game_option >"$game_out" 2>../game.err) &
    game_pid=$!
    tokens=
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

# The game ends within 5 s with status $1 after what $2 says.
expect_status() {
    ends_within "$game_pid" 50 || fail "the game is still running 5 s after $2"
    wait "$game_pid"
    status=$?
    game_pid=
    [ "$status" -eq "$1" ] || fail "after $2 the game ended with status $status, not $1: $(head -c 300 "$work/game.err")"
}
