# Sourced by the shell tests (through compare_prelude.sh and install/game_in_tmux.sh) and the benchmarks:
# paths, skipping and failing, an X server of their own, the waits for a game's process, and reading the
# runner's screen. The sourcing script makes $work, the directory everything is kept in, before it starts
# a server.

# The games run in directories of their own, so the paths must not be relative.
absolute() { case $1 in /*) echo "$1" ;; *) echo "$(pwd)/$1" ;; esac }

skip() {
    echo "SKIPPED: $*"
    exit 77
}
fail() {
    echo "FAILED: $*"
    exit 1
}

# Waits up to $2 tenths of a second for process $1 to end; false if it is still there.
ends_within() {
    tries=0
    while kill -0 "$1" 2>/dev/null; do
        tries=$((tries + 1))
        [ "$tries" -le "$2" ] || return 1
        sleep 0.1
    done
}

# Runs the command after the first two arguments until it succeeds, up to $1 times more, $2 seconds
# apart; false if it never does (the caller says what it waited for).
retry() {
    retry_left=$1 retry_pause=$2
    shift 2
    until "$@"; do
        [ "$retry_left" -gt 0 ] || return 1
        retry_left=$((retry_left - 1))
        sleep "$retry_pause"
    done
}

# Waits up to 10 s for the command after the first three arguments to succeed while the server $2
# (process $1, its output in $3) runs; false, with $start_problem saying why, when it ended or is not
# up by then.
server_up() {
    server_pid=$1 server_name=$2 server_log=$3
    shift 3
    tries=0
    until "$@"; do
        start_problem="$server_name could not start: $(tail -n 1 "$server_log" 2>/dev/null)"
        kill -0 "$server_pid" 2>/dev/null || return 1
        tries=$((tries + 1))
        start_problem="$server_name did not come up within 10 s"
        [ "$tries" -le 100 ] || return 1
        sleep 0.1
    done
}

# Xvfb with a screen of $1 (WIDTHxHEIGHTxDEPTH) on a display it chooses, which it writes once it takes
# connections: true with $xvfb_pid and $xvfb_display (":N") set; false, with $start_problem saying why.
# An X server resets itself when its last client leaves, and refuses whoever connects meanwhile (on a
# busy machine the window game then found no display and played in the terminal): this one never does.
start_xvfb() {
    rm -f "$work/display"
    Xvfb -displayfd 3 -screen 0 "$1" -nolisten tcp -noreset 3>"$work/display" >"$work/xvfb.log" 2>&1 &
    xvfb_pid=$!
    server_up "$xvfb_pid" Xvfb "$work/xvfb.log" grep -qs '[0-9]' "$work/display" || return 1
    xvfb_display=:$(head -n 1 "$work/display")
}

# What the X server started by start_xvfb is doing, for a failure.
xvfb_report() {
    if [ -z "${xvfb_pid:-}" ] || ! kill -0 "$xvfb_pid" 2>/dev/null; then
        echo "the X server has ended: $(tail -n 3 "$work/xvfb.log" 2>/dev/null)"
    elif DISPLAY=$xvfb_display xdpyinfo >/dev/null 2>&1; then
        echo "the X server at $xvfb_display answers"
    else
        echo "the X server at $xvfb_display runs but does not answer: $(tail -n 3 "$work/xvfb.log" 2>/dev/null)"
    fi
}

# openbox on $DISPLAY with settings of its own, none of the user's: true with $wm_pid set once it
# manages the display; false, with $start_problem saying why.
start_openbox() {
    mkdir -p "$work/config"
    XDG_CONFIG_HOME="$work/config" openbox --sm-disable >"$work/openbox.log" 2>&1 &
    wm_pid=$!
    server_up "$wm_pid" openbox "$work/openbox.log" window_manager_runs
}
window_manager_runs() { xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id'; }

# A game that has drawn its prompt may not have begun to wait yet, and the keys typed before a prompt
# are dropped: this waits, up to 10 s, until game process $1 sleeps in its wait for input, seen twice
# 50 ms apart (the game waits in poll; the older build the benchmarks compare with slept between polls).
# Where the kernel does not say what a process sleeps in, a fixed pause has to do.
wait_until_waiting() {
    if [ -z "${1:-}" ] || ! wchan=$(cat "/proc/$1/wchan" 2>/dev/null) || [ -z "$wchan" ] || [ "$wchan" = 0 ]; then
        sleep 0.3
        return
    fi
    tries=0
    seen=0
    while [ "$seen" -lt 2 ] && [ "$tries" -lt 200 ]; do
        case $(cat "/proc/$1/wchan" 2>/dev/null) in
        *poll* | *select* | *nanosleep*) seen=$((seen + 1)) ;;
        '') return ;; # gone: the caller sees the game has ended
        *) seen=0 ;;
        esac
        tries=$((tries + 1))
        sleep 0.05
    done
}

# Reading the runner's --text-ascii screen: 28 lines of 40 cells, each two characters; the player is
# "@@", a path square "//" or "\\", and no text cell reads as a tile (its second character is a blank).
# The two characters of the cell in column $2, row $3 (from 0) of the screen in $1.
cell_text() { sed -n "$(($3 + 1))p" "$1" | cut -c "$(($2 * 2 + 1))-$(($2 * 2 + 2))"; }
# Whether that cell is a path square.
is_path_cell() { case $(cell_text "$@") in '//' | '\\') true ;; *) false ;; esac }
# The cell (column, row from 0) of the player on the screen in $1: "X Y", nothing when it is not there.
player_cell() {
    awk '{ for (x = 0; x < 40; x++) if (substr($0, 2 * x + 1, 2) == "@@") print x, NR - 1 }' "$1"
}

# Up to $2 (default 3) moves along the path east of the player on the screen in $1, as move keys: path
# squares hold no encounter, so no timed fight can intervene.
path_keys_from() {
    awk -v steps="${2:-3}" '
        { for (x = 0; x < 40; x++) cell[x, NR - 1] = substr($0, 2 * x + 1, 2) }
        END {
            for (y = 0; y < 28; y++) for (x = 0; x < 40; x++) if (cell[x, y] == "@@") { px = x; py = y }
            keys = ""
            for (n = 0; n < steps; n++) {
                found = 0
                for (dy = -1; dy <= 1 && !found; dy++) {
                    c = cell[px + 1, py + dy]
                    if (c == "//" || c == "\\\\") { found = 1; px++; py += dy; keys = keys (dy < 0 ? "9 " : dy > 0 ? "3 " : "6 ") }
                }
                if (!found) break
            }
            print keys
        }' "$1"
}

# Ends the game process $game_pid, if there is one (by force after 5 s), and then the X server
# $xvfb_pid, if there is one: the game must not be left running against a display that is gone.
end_game_then_display() {
    if [ -n "${game_pid:-}" ]; then
        kill "$game_pid" 2>/dev/null
        ends_within "$game_pid" 50 || kill -9 "$game_pid" 2>/dev/null
    fi
    [ -n "${xvfb_pid:-}" ] && kill "$xvfb_pid" 2>/dev/null
}
