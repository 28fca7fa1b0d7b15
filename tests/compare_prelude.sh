# Sourced by the scripts that compare a real display or terminal with the headless runner
# (window_test.sh, terminal_test.sh), with their first arguments DURNAK DURNAK_HEADLESS DATA_DIR:
# the programs and data, skipping and failing, game directories, and what the runner shows for the
# keys typed so far. The sourcing script makes $work, the directory everything is kept in.

. "$(dirname "$0")/script_basics.sh"
game=$(absolute "$1")
headless=$(absolute "$2")
data=$(absolute "$3")

[ -x "$game" ] || fail "no game at $game"
[ -x "$headless" ] || fail "no headless runner at $headless"
[ -f "$data/FONT.PCX" ] && [ -f "$data/GRAPHICS.BIN" ] || fail "FONT.PCX or GRAPHICS.BIN missing in $data"

# A fresh game directory: the data files, and the saved slot once it has been made.
new_dir() {
    rm -rf "$1"
    mkdir -p "$1"
    cp "$data/FONT.PCX" "$data/GRAPHICS.BIN" "$1/"
    if [ -f "$work/DURNAK3.DAT" ]; then cp "$work/DURNAK3.DAT" "$1/"; fi
}

# The runner plays the tokens typed so far ($tokens) in a fresh game directory, with the output
# options given (files named from that directory, e.g. --png ../expected.png), and shows F1's pages as
# the back end under test ($help_of) lists what works there; the script must run out at a prompt
# (status 3).
tokens=
help_of=sdl
render_expected() {
    new_dir "$work/headless"
    printf '%s\n' "$tokens" >"$work/headless/keys.txt"
    (cd "$work/headless" && "$headless" --help-of "$help_of" "$@" keys.txt >/dev/null 2>&1)
    status=$?
    # 3: EXIT_STATUS_INPUT_ENDED (src/platform/exit_status.h)
    [ "$status" -eq 3 ] || fail "headless run of '$tokens' ended with status $status, not at a prompt"
}

# The tokens typed so far end the game: its exit text, as the runner prints it, in $work/expected.out.
render_exit_text() {
    new_dir "$work/headless"
    printf '%s\n' "$tokens" >"$work/headless/keys.txt"
    (cd "$work/headless" && "$headless" keys.txt >"$work/expected.out" 2>/dev/null) ||
        fail "headless run of '$tokens' did not end the game"
}

# The saved world: a Warrior who rests at the first castle and leaves, saving in slot 3 ($work/DURNAK3.DAT).
make_saved_world() {
    new_dir "$work/maker"
    (cd "$work/maker" && echo 'SPACE N f r e d ENTER 4 5 Y 3' | "$headless" --clock 12345 - >/dev/null) ||
        fail "the headless runner could not make a saved game"
    cp "$work/maker/DURNAK3.DAT" "$work/"
}
