#!/bin/sh
# The game in a terminal (tmux, no display) against the headless runner: the same keys must show the
# same screens, cell by cell as the runner renders them with the terminal's own symbol code; and the
# terminal must be given back as it was, whatever ends the game.
#
# Usage: terminal_test.sh DURNAK DURNAK_HEADLESS DATA_DIR
# Exit status 0 when every screen matches, 1 on a difference, 77 when tmux is not installed.
#
# The overland map of a new character depends on the seed clock, which the game cannot be told; so the
# first game compares the title and creation screens and the status panel whole and checks only that
# the map is drawn in the cells maps are drawn with, and the later games load a world saved by the
# headless runner, where every screen is compared whole.
set -u

. "$(dirname "$0")/compare_prelude.sh"
. "$(dirname "$0")/tmux_game.sh"
help_of=terminal

need_tmux_and_utf8

work=$(mktemp -d "${TMPDIR:-/tmp}/durnak-terminal.XXXXXX")
# A server of our own, with no user configuration and no status line.
socket="durnak-test-$$"
# A game that outlived its terminal and did not end by itself is ended here.
cleanup() {
    tmux -L "$socket" kill-server 2>/dev/null
    if [ -f "$work/game.pid" ] && [ ! -f "$work/status" ]; then kill -s KILL "$(cat "$work/game.pid")" 2>/dev/null; fi
    rm -rf "$work"
}
trap cleanup EXIT
trap 'exit 1' INT TERM
# One server for all the games: it stays when a game's session is closed, so that the next game does not
# meet a server that is still shutting down.
printf 'set -g status off\nset -s exit-empty off\n' >"$work/tmux.conf"

# The runner's rendering of the tokens typed so far, in the terminal's symbols for the game's
# locale ($symbols: text or text-ascii).
render_screen() { render_expected "--$symbols" ../text.txt; }

# Two-column cells, one to a line, of rows of 80 columns (every symbol is two characters).
cells() { LC_ALL=C.UTF-8 sed 's/../&\n/g' | sed '/^$/d'; }

# The cells that overland maps are drawn with, in both symbol sets: any new character's map must be
# made of these.
tokens='SPACE N f r e d ENTER 4'
for clock in 1 2 3; do
    render_expected --clock "$clock" --text ../map.text --text-ascii ../map.text-ascii
    for set in text text-ascii; do head -n 18 "$work/map.$set" | cells >>"$work/map_cells.$set"; done
done

# The rendering as the terminal must show it: the grid centred in the pane.
expected_screen() {
    LC_ALL=C awk -v rows="$rows" -v cols="$cols" '
        { grid[NR] = $0 }
        END {
            top = int((rows - 28) / 2)
            left = sprintf("%*s", int((cols - 80) / 2), "")
            for (y = 0; y < rows; y++) print (y >= top && y < top + 28) ? left grid[y - top + 1] : ""
        }' "$work/text.txt" | sed 's/ *$//'
}

shown_screen() { tm capture-pane -p -t durnak | sed 's/ *$//'; }

# region: "whole", or "panel": rows 18-27 of the grid exactly and every map cell one that maps are
# drawn with. (The map of a new character cannot be told from outside.)
screen_matches() {
    shown_screen >"$work/got.txt"
    expected_screen >"$work/want.txt"
    if [ "$1" = whole ]; then
        cmp -s "$work/want.txt" "$work/got.txt"
        return
    fi
    top=$(((rows - 28) / 2))
    sed -n "$((top + 19)),$((top + 28))p" "$work/want.txt" >"$work/want_panel.txt"
    sed -n "$((top + 19)),$((top + 28))p" "$work/got.txt" >"$work/got_panel.txt"
    cmp -s "$work/want_panel.txt" "$work/got_panel.txt" || return 1
    # The map rows without the margin, filled out to 80 columns again (the capture drops the blanks
    # at the end of a line), in cells.
    blanks=$(printf '%80s' '')
    sed -n "$((top + 1)),$((top + 18))p" "$work/got.txt" |
        LC_ALL=C.UTF-8 sed "s/^ \{$(((cols - 80) / 2))\}//; s/\$/$blanks/; s/^\(.\{80\}\).*/\1/" |
        cells >"$work/got_cells.txt"
    grep -qvx '  ' "$work/got_cells.txt" && ! grep -qvxF -f "$work/map_cells.$symbols" "$work/got_cells.txt"
}

# Waits until the terminal shows the expected screen; a game slower than the runner gets 20 s.
expect_screen() {
    tries=0
    until screen_matches "$1"; do
        [ -f "$work/status" ] && fail "the game ended early after '$tokens': $(cat "$work/game.err")"
        tries=$((tries + 1))
        if [ "$tries" -gt 80 ]; then
            echo "want:"
            cat "$work/want.txt"
            echo "got:"
            cat "$work/got.txt"
            fail "after '$tokens' the terminal differs from the headless screen ($1)"
        fi
        sleep 0.25
    done
    wait_until_waiting "$(cat "$work/game.pid" 2>/dev/null)"
}

# Starts the game in a pane of the given size with the given locale and terminal type. The shell
# around it keeps the game's process id, its status and the terminal's modes once it has left, and
# then keeps the pane open, untouched, to be read. With "outlive" as the fifth argument the shell and
# the game ignore SIGHUP (as under nohup) and the shell only keeps the status: the terminal is to go
# away under them.
start_game() {
    locale=$1 cols=$2 rows=$3 term=$4
    symbols=text
    [ "$locale" = C ] && symbols=text-ascii
    after_game="stty -a >../stty.txt; mv ../status.tmp ../status; exec sleep 600"
    ignore=
    if [ "${5:-}" = outlive ]; then
        after_game="mv ../status.tmp ../status"
        ignore="trap '' HUP;"
    fi
    tm kill-session -t durnak 2>/dev/null
    new_dir "$work/game"
    rm -f "$work/status" "$work/game.pid"
    tm new-session -d -s durnak -x "$cols" -y "$rows" \
        "$ignore cd '$work/game' && env -u DISPLAY LC_ALL=$locale TERM=$term ASAN_OPTIONS=detect_leaks=0 $game_env \
            sh -c 'echo \$\$ >../game.pid; exec \"\$0\" \"\$@\"' '$game' $game_args 2>../game.err; \
         echo \$? >../status.tmp; $after_game"
    tokens=
}
# More of the game's environment, as NAME=VALUE words, and its arguments.
game_env=
game_args=

# Waits up to $1 tenths of a second for the game to leave; then its status must be $2.
expect_status() {
    game_left_within "$1" || fail "the game is still running $(($1 / 10)) s after '$tokens'"
    status=$(cat "$work/status")
    [ "$status" -eq "$2" ] || fail "the game ended with status $status, not $2: $(cat "$work/game.err")"
}

# The game has left with status $1: a terminal given back in its normal modes, and nothing of the
# game's screen left over (it was drawn on the terminal's other screen).
expect_end() {
    expect_status 100 "$1"
    for mode in icanon echo; do
        grep -Eq "(^| )$mode( |$)" "$work/stty.txt" || fail "the terminal was left without $mode"
    done
    shown_screen >"$work/after.txt"
}

# Ended by a signal or a lost terminal ($1): nothing saved.
expect_nothing_saved() {
    [ "$(ls "$work/game")" = "$(printf 'DURNAK3.DAT\nFONT.PCX\nGRAPHICS.BIN')" ] ||
        fail "after $1 the game directory holds: $(ls "$work/game")"
}

# And the terminal is blank again (the game's screen was on the terminal's other screen, or blanked).
expect_blank_terminal() {
    grep -q '[^ ]' "$work/after.txt" && fail "after $1 the terminal still shows: $(cat "$work/after.txt")"
}

# A key typed in the terminal: the runner's token and tmux's name for the same key ("raw:" bytes
# after an Escape).
send_key() {
    case $1 in
    raw:*) tm send-keys -t durnak -l "$(printf '\033%s' "${1#raw:}")" ;;
    *) tm send-keys -t durnak "$1" ;;
    esac
}
press() {
    tokens="$tokens $1"
    render_screen
    send_key "$2"
    expect_screen "$3"
}

# A key that must change nothing where it is typed (an arrow at a prompt that is not for moving).
press_nothing() {
    cp "$work/text.txt" "$work/before.txt"
    press "$1" "$2" whole
    cmp -s "$work/before.txt" "$work/text.txt" || fail "the runner's $1 changed the screen after '$tokens'"
}

# A cursor key at the turn prompt ($1, tmux's $3): the same screen as its digit $2 gives.
press_as_digit() {
    press "$1" "$3" whole
    cp "$work/text.txt" "$work/by_key.txt"
    typed=$tokens
    tokens="${tokens% *} $2"
    render_screen
    tokens=$typed
    cmp -s "$work/by_key.txt" "$work/text.txt" || fail "$1 at the turn prompt does not move as $2 does"
}

# The last key ends the game, and N its summary: status 0 and the runner's exit text, shown after the
# screen is restored.
press_last() {
    tokens="$tokens $1"
    render_exit_text
    head -n 1 "$work/expected.out" | grep -q '^The Durnak 1.0 (04-Dec-01)$' || fail "the runner's exit text is wrong"
    send_key "$2"
    expect_text 'P l a y   a g a i n ?   Y / N'
    send_key N
    expect_end 0
    sed '/^$/d' "$work/after.txt" >"$work/after_text.txt"
    cmp -s "$work/expected.out" "$work/after_text.txt" ||
        fail "the terminal shows after the game: $(cat "$work/after.txt")"
}

# The pane takes a new size, as when the terminal's window is resized.
resize() {
    tm resize-window -t durnak -x "$1" -y "$2"
    cols=$1 rows=$2
}

# Waits up to 20 s for the pane to show text matching the pattern $1.
expect_text() {
    retry 80 0.25 lines_match shown_screen "$1" || fail "waiting for '$1', the terminal shows: $(shown_screen)"
}

make_saved_world

# vt220's description names Ctrl-H as Backspace, so the DEL that the terminal sends arrives as itself;
# it names the arrows but not Home, whose sequence the game reads itself. It sets no keypad mode: the
# keypad sends plain digits.
echo "A new character in a UTF-8 terminal (the map itself is not compared)"
start_game C.UTF-8 80 30 vt220
render_screen
expect_screen whole
press SPACE Space whole
press n n whole
# Backspace as DEL (127) and as Ctrl-H (8); cursor keys at the name change nothing; function keys and
# escape sequences that the game does not know are dropped whole, so that none of their bytes reach
# the name.
for key in f:f r:r x:x BACKSPACE:BSpace RIGHT:Right e:e x:x BACKSPACE:C-h EXT:F5 HOME:Home \
    EXT:raw:[200~ EXT:raw:Oz d:d ENTER:Enter; do
    press "${key%%:*}" "${key#*:}" whole
done
# An arrow does not choose a class.
press_nothing RIGHT Right
press 4 KP4 panel
press e e panel
press SPACE Space panel
press q q panel
press_last y y

# xterm's description sets the application keypad and names its corner and middle keys (ka1 ... kc3);
# the other keypad keys arrive in sequences that the game reads itself.
echo "The saved game in slot 3, in a UTF-8 terminal larger than the game"
start_game C.UTF-8 100 40 xterm-256color
render_screen
expect_screen whole
press SPACE Space whole
press y y whole
# An arrow does not choose a slot; slot 7 is empty: the question comes again.
press_nothing DOWN Down
for key in 7:KP7 Y:Y 3:KP3; do press "${key%%:*}" "${key#*:}" whole; done

# Resized in the middle of the game: the grid is shown again in the middle of the new size; made too
# small, the terminal asks to grow, and the game goes on once it has.
resize 90 33
expect_screen whole
resize 70 25
expect_text 'This one is 70 x 25'
resize 100 40
expect_screen whole

# Resized during the messages that follow a rest at the castle (2.8 s): the message shows at once
# where the new size puts the message row.
press 5 KP5 whole
tokens="$tokens N"
render_screen
send_key N
resize 90 33
tries=0
until shown_screen | sed -n "$(((rows - 28) / 2 + 25))p" | grep -Eq "^ {$(((cols - 80) / 2))}(T h y|G o   a s) "; do
    tries=$((tries + 1))
    [ "$tries" -le 20 ] || fail "2 s after a resize during a message the terminal shows: $(shown_screen)"
    sleep 0.1
done
expect_screen whole

# Along the path from the castle, by the keypad and by the cursor keys, which move as the keypad's
# digits at the turn prompt (Right as 6, PgUp as 9, PgDn as 3).
render_expected --text-ascii ../screen.txt
path_keys=$(path_keys_from "$work/screen.txt")
[ -n "$path_keys" ] || fail "no path square next to the castle in the saved world"
case " $path_keys" in *" 6"*) ;; *) fail "no step east along the path to take with Right: $path_keys" ;; esac
# 4 first: the frame is barred, so stamina and turns change and the message comes and goes.
press 4 KP4 whole
for key in $path_keys; do
    case $key in
    6) press_as_digit RIGHT 6 Right ;;
    9) press_as_digit PGUP 9 PPage ;;
    3) press_as_digit PGDN 3 NPage ;;
    esac
done
press e e whole
press SPACE Space whole
# F1 shows the help over the map, F1 turns its page, any other key takes it away: the map as it was.
press F1 F1 whole
press F1 F1 whole
press z z whole
press q q whole
press_last y y

# screen's description sets the application keypad but names none of its keys.
echo "The saved game in a terminal without Unicode"
start_game C 80 28 screen
render_screen
expect_screen whole
for key in SPACE:Space y:y 3:KP3 4:KP4; do press "${key%%:*}" "${key#*:}" whole; done
for key in $path_keys; do press "$key" "KP$key" whole; done
press F1 F1 whole
press z z whole
press q q whole
press_last y y

# LINES and COLUMNS left by a shell of another size: the terminal's own size is the one drawn on, whether
# they say smaller, larger or absurd.
for stale in "LINES=10 COLUMNS=20" "LINES=200 COLUMNS=300" "LINES=99999999 COLUMNS=99999999"; do
    echo "A 100 x 30 terminal with $stale in the environment"
    game_env=$stale
    start_game C.UTF-8 100 30 screen
    game_env=
    render_screen
    expect_screen whole
    kill -s TERM "$(cat "$work/game.pid")"
    expect_end 143
done

echo "Too small a terminal: the game waits for a larger one, then SIGTERM ends it"
start_game C.UTF-8 60 20 screen
expect_text 'at least 80 x 28'
shown_screen | grep -q 'This one is 60 x 20' || fail "the message does not give the size: $(shown_screen)"
resize 80 30
render_screen
expect_screen whole
kill -s TERM "$(cat "$work/game.pid")"
expect_end 143
expect_nothing_saved SIGTERM

echo "Ctrl-C in the middle of a game"
start_game C.UTF-8 80 30 screen
render_screen
expect_screen whole
# Enter as Ctrl-J (10), which terminals that turn carriage returns into newlines send.
for key in SPACE:Space n:n k:k ENTER:C-j; do press "${key%%:*}" "${key#*:}" whole; done
send_key C-c
expect_end 130
expect_nothing_saved Ctrl-C
expect_blank_terminal Ctrl-C

# vt100's description names the keypad's keys in the DEC layout, where its upper left key (ka1) is the 1.
echo "Ctrl-\\ (SIGQUIT) at the map of a new character in a vt100"
start_game C.UTF-8 80 30 vt100
render_screen
expect_screen whole
for key in SPACE:Space n:n k:k ENTER:Enter; do press "${key%%:*}" "${key#*:}" whole; done
press 1 KP1 panel
send_key 'C-\'
expect_end 131
expect_nothing_saved 'Ctrl-\'
expect_blank_terminal 'Ctrl-\'

echo "SIGHUP at the title"
start_game C.UTF-8 80 30 screen
render_screen
expect_screen whole
kill -s HUP "$(cat "$work/game.pid")"
expect_end 129
expect_nothing_saved SIGHUP
expect_blank_terminal SIGHUP

# Started to outlive its terminal, the game must still notice that the terminal is gone and end.
echo "The terminal goes away under a game that ignores SIGHUP"
start_game C.UTF-8 80 30 screen outlive
render_screen
expect_screen whole
press SPACE Space whole
tm kill-server
expect_status 20 129
expect_nothing_saved "the terminal went away"
kill -0 "$(cat "$work/game.pid")" 2>/dev/null && fail "the game is still running without its terminal"

# A whole game recorded by the runner, each key after 11.7 s of its wait, watched in a terminal with
# a row to spare under the grid: that row, and never the grid, says that it is a replay, its speed and
# its pause; Enter goes to the end, where the game's last screen stays until a key.
echo "A recording watched in the terminal"
tokens='SPACE n f r e d ENTER 4 e SPACE q y'
new_dir "$work/recorded"
printf '%s\n' "$tokens" >"$work/recorded/keys.txt"
(cd "$work/recorded" && "$headless" --clock 1 --text ../end.txt --recording-out ../game.rec keys.txt >/dev/null 2>&1) ||
    fail "the runner did not record the game"
sed -i 's/^\(key [^ ]*\) 0$/\1 11700/' "$work/game.rec"
grep -q '^key SPACE 11700$' "$work/game.rec" || fail "the recording's keys were not made late"
game_args="--terminal --replay ../game.rec"
start_game C.UTF-8 80 30 xterm-256color
game_args=
# The aside's row: the 30th, under the grid's rows 2-29.
aside() { shown_screen | sed -n 30p; }
expect_aside() {
    retry 80 0.25 lines_match aside "$1" || fail "waiting for '$1' under the grid, the terminal shows: $(shown_screen)"
}
expect_aside '^Replay, speed x1 '
tokens=
render_screen
expect_screen_but_aside() {
    retry 80 0.25 grid_matches || fail "$1: the grid differs from the runner's: $(cat "$work/got.txt")"
}
# Whether the grid's rows, all but the aside's, are the runner's screen.
grid_matches() {
    shown_screen | sed 29q >"$work/got.txt" && expected_screen | sed 29q >"$work/want.txt" &&
        cmp -s "$work/want.txt" "$work/got.txt"
}
expect_screen_but_aside "the title of a replay"
# The title's key, 11.7 s into the recording, comes after 2 s: by 8 s the next screen stands.
tokens=SPACE
render_screen
started_at=$(date +%s)
expect_screen_but_aside "the key after a long wait"
[ $(($(date +%s) - started_at)) -le 8 ] || fail "a wait of 11.7 s was replayed whole"
send_key Space
expect_aside 'paused'
send_key +
expect_aside 'speed x2: paused'
send_key Enter
expect_aside 'at its end: any key'
cp "$work/end.txt" "$work/text.txt"
expect_screen_but_aside "the game's last screen at the end of its replay"
sleep 1
[ -f "$work/status" ] && fail "the replay did not stay on the game's last screen"
send_key x
# Then the summary of the game it replayed, which N closes.
sleep 0.5
send_key n
expect_end 0

echo "terminal and headless screens agree"
exit 0
