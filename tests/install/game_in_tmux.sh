# Shared by the install and package tests: games played in panes of a private tmux server.
# tmux_prepare is called once the script has its directory $work; tmux_stop ends the server.

. "$(dirname "$0")/../script_basics.sh"
. "$(dirname "$0")/../tmux_game.sh"

socket="durnak-install-$$"
tmux_stop() { tmux -L "$socket" kill-server 2>/dev/null; }
tmux_prepare() {
    # One server for all the games: it stays when a game's session is closed, so that the next one
    # does not meet a server that is still shutting down.
    printf 'set -g status off\nset -s exit-empty off\n' >"$work/tmux.conf"
    unset TMUX
    # The sanitizers' leak report at exit is not the game's output.
    ASAN_OPTIONS=detect_leaks=0
    export ASAN_OPTIONS
}

# The text the pane shows, each cell's two columns taken back to one character (an 80-column pane).
shown_text() { tm capture-pane -p -t durnak | LC_ALL=C.UTF-8 sed 's/\(.\)./\1/g'; }

# Runs a command in a fresh 80 x 30 pane, in the given directory, with the environment given; the
# pane keeps the status and the standard error once the command has left.
start_in() {
    dir=$1
    shift
    tm kill-session -t durnak 2>/dev/null
    rm -f "$work/status" "$work/game.err"
    tm new-session -d -s durnak -x 80 -y 30 \
        "cd '$dir' && env LC_ALL=C.UTF-8 TERM=screen $* 2>'$work/game.err'; echo \$? >'$work/status.tmp'; \
         mv '$work/status.tmp' '$work/status'; exec sleep 600"
}

# The game running in the pane: the pane's shell's child, as long as the game has not left.
pane_game_pid() {
    pane=$(tm display-message -p -t durnak '#{pane_pid}' 2>/dev/null)
    [ -n "$pane" ] || return 0
    set -- $(cat "/proc/$pane/task/$pane/children" 2>/dev/null)
    echo "${1:-}"
}

# What the game in the pane is doing, for a failure: running (where it sleeps) or ended (its status),
# what the pane shows, and what it wrote on standard error.
game_report() {
    pid=$(pane_game_pid)
    if [ -f "$work/status" ]; then
        echo "the game ended with status $(cat "$work/status");"
    elif [ -n "$pid" ]; then
        echo "the game runs (process $pid, sleeping in $(cat "/proc/$pid/wchan" 2>/dev/null));"
    else
        echo "no game runs in the pane;"
    fi
    echo "the pane shows: $(shown_text | grep -v '^ *$' | head -n 6)"
    echo "its standard error: $(head -c 600 "$work/game.err" 2>/dev/null)"
}

wait_for_text() {
    retry 80 0.25 shown_while_running "$1" "$2" || fail "$2: the pane never showed '$1' within 20 s: $(game_report)"
    wait_until_waiting "$(pane_game_pid)"
}
shown_while_running() {
    lines_match shown_text -F -- "$1" && return
    [ -f "$work/status" ] && fail "$2: the game ended early: $(game_report)"
    return 1
}

wait_for_end() {
    game_left_within 100 || fail "$2: the game is still running after 10 s: $(game_report)"
    [ "$(cat "$work/status")" -eq "$1" ] || fail "$2: status $(cat "$work/status"), not $1: $(cat "$work/game.err")"
}

# Keys, each sent once the text before it stands on the screen.
play() {
    what=$1
    shift
    while [ $# -ge 2 ]; do
        wait_for_text "$1" "$what"
        tm send-keys -t durnak "$2"
        shift 2
    done
}

title="The Durnak is an adventure game in which"

# The game started in DIR shows its title; Ctrl-C then ends it with 130.
shows_title() {
    start_in "$1" "$2"
    wait_for_text "$title" "$3"
    tm send-keys -t durnak C-c
    wait_for_end 130 "$3: Ctrl-C at the title"
}
