# Sourced after script_basics.sh by the tests that play the game in panes of a private tmux server
# (summary_test.sh, terminal_test.sh, terminal_settings_test.sh, and install/game_in_tmux.sh for the
# install and package tests). The sourcing script names its server in $socket and writes the server's
# settings into $work/tmux.conf; the shell around a game writes the game's status into $work/status once
# the game has left.

# tmux on our own server, with no user configuration.
tm() { tmux -L "$socket" -f "$work/tmux.conf" "$@"; }

# Skips without tmux or a UTF-8 locale to play in. Run inside a tmux session too: our server is a
# separate one.
need_tmux_and_utf8() {
    command -v tmux >/dev/null 2>&1 || skip "tmux is not installed"
    unset TMUX
    [ "$(LC_ALL=C.UTF-8 locale charmap 2>/dev/null)" = UTF-8 ] || skip "there is no C.UTF-8 locale to play in"
}

# Whether a line that the command $1 prints (a reader of the pane) matches; the rest are grep's
# arguments: the pattern, after -F -- for a fixed string.
lines_match() {
    lines_reader=$1
    shift
    "$lines_reader" | grep -q "$@"
}

# Waits up to $1 tenths of a second for the game to have left, its status written; false if it has not.
game_left_within() { retry "$1" 0.1 test -f "$work/status"; }
