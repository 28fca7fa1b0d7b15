#!/bin/sh
# The end of a game told, in a terminal (tmux): three games in one run of durnak --seed, one quit, one
# died, one saved, each ending on its summary with its own facts; Y plays again at the title, N ends
# the run with the farewell once and status 0; each game has a recording of its own, ended by its `end`
# line, that a fresh durnak-headless --replay plays to its end with status 0.
#
# Usage: summary_test.sh DURNAK DURNAK_HEADLESS DATA_DIR
# Exit status 0 when all is well, 1 on a fault, 77 when tmux is not installed.
set -u

. "$(dirname "$0")/compare_prelude.sh"
. "$(dirname "$0")/tmux_game.sh"

need_tmux_and_utf8

work=$(mktemp -d "${TMPDIR:-/tmp}/durnak-summary.XXXXXX")
socket="durnak-summary-$$"
cleanup() {
    tmux -L "$socket" kill-server 2>/dev/null
    rm -rf "$work"
}
trap cleanup EXIT
trap 'exit 1' INT TERM
printf 'set -g status off\nset -s exit-empty off\n' >"$work/tmux.conf"
XDG_STATE_HOME=$work/state
export XDG_STATE_HOME
recordings=$work/state/durnak/recordings

make_saved_world
new_dir "$work/game"
# The game's standard output is the pane; the shell keeps its status and then the pane open to be read.
tm new-session -d -s durnak -x 80 -y 30 \
    "cd '$work/game' && env -u DISPLAY LC_ALL=C.UTF-8 TERM=screen ASAN_OPTIONS=detect_leaks=0 \
        '$game' --terminal --seed 8 2>../game.err; echo \$? >../status.tmp; mv ../status.tmp ../status; \
        exec sleep 600"

# The pane's text, each cell's two columns taken back to one character.
shown() { tm capture-pane -p -t durnak | LC_ALL=C.UTF-8 sed 's/\(.\)./\1/g; s/ *$//'; }
# Waits up to 30 s for the text $1 ($2: what it is), while the game runs.
expect_text() {
    retry 120 0.25 shown_while_running "$1" "$2" ||
        fail "waiting for '$1' ($2), the terminal shows: $(shown | grep -v '^$')"
}
shown_while_running() {
    lines_match shown -F -- "$1" && return
    [ -f "$work/status" ] && fail "the game ended ($2): $(cat "$work/game.err")"
    return 1
}

newest() { ls -t "$recordings"/*.durnak-rec 2>/dev/null | head -n 1; }
waits_taken() {
    rec=$(newest)
    if [ -n "$rec" ]; then grep -c '^\(key\|timeout\) ' "$rec"; else echo 0; fi
}

# Types the keys of a game, each once the game has taken the one before: a key typed while a message
# stands would be dropped by the prompt after it, so it is typed again every 0.6 s until it is taken.
play() {
    taken=$(waits_taken)
    for key in "$@"; do
        taken=$((taken + 1))
        tries=0
        while [ "$(waits_taken)" -lt "$taken" ]; do
            [ $((tries % 6)) -eq 0 ] && tm send-keys -t durnak "$key"
            tries=$((tries + 1))
            [ "$tries" -le 300 ] || fail "the game did not take '$key' within 30 s: $(shown | grep -v '^$')"
            sleep 0.1
        done
    done
}

# The summary stands with every fact given (fixed strings, one an argument).
expect_summary() {
    what=$1
    shift
    expect_text 'Play again? Y/N' "the summary of the game that $what"
    shown >"$work/summary.txt"
    # Its lines as one, blanks squeezed: a fact may be wrapped.
    tr '\n' ' ' <"$work/summary.txt" | tr -s ' ' >"$work/summary.line"
    for fact in 'The end of the game' "$@"; do
        grep -qF -- "$fact" "$work/summary.line" ||
            fail "the summary of the game that $what does not say '$fact': $(grep -v '^$' "$work/summary.txt")"
    done
    cp "$(newest)" "$work/$what.rec"
}

echo "A game quit at its first turn prompt"
expect_text 'Press SPACE to start' "the first title"
play Space N f r e d Enter 4 Q Y
expect_summary quit 'Fred the Warrior' 'Quit without saving.' 'Turns 0 Treasure 0' 'Rating ' \
    'The Amulet not found' 'The Helm not found' 'The last messages:' 'Are you sure you want to quit ?'
# A key that answers nothing leaves the summary standing.
tm send-keys -t durnak x
sleep 0.5
shown | grep -qF 'Play again? Y/N' || fail "a key other than Y, N or ESC took the summary away"

echo "Y: a new game at the title, in the same world, which dies against the frame"
tm send-keys -t durnak Y
expect_text 'Press SPACE to start' "the title after Y"
# A Warrior of this world has stamina for 12 steps against the frame; the 13th key ends the pause
# that follows the last words.
play Space N j o Enter 4 4 4 4 4 4 4 4 4 4 4 4 4
expect_summary died 'Jo the Warrior' 'Died on the overland map by a barred step ("The way is barred").' \
    'Turns 12 ' 'Oh, what a frail shell' 'is that which we call man'

echo "Y again: the saved world loaded, rested at its castle and saved into slot 4"
tm send-keys -t durnak Y
expect_text 'Press SPACE to start' "the title after the second Y"
play Space Y 3 5 Y 4
expect_summary saved 'Fred the Warrior' "Saved into slot 4:" 'The Amulet not found'
# The slot's path as the game knows it, wrapped over the lines after "Saved into slot 4:".
tr -d '\n' <"$work/summary.txt" | tr -s ' ' | grep -qF "$work/game/DURNAK4.DAT" ||
    fail "the summary does not give the slot's path $work/game/DURNAK4.DAT: $(grep -v '^$' "$work/summary.txt")"
cmp -s "$work/game/DURNAK4.DAT" "$work/DURNAK3.DAT" && fail "slot 4 holds the record as loaded, not as saved"
[ -f "$work/game/DURNAK4.DAT" ] || fail "nothing was saved into slot 4"

echo "N: the run ends with the farewell once, status 0"
tm send-keys -t durnak N
game_left_within 100 || fail "the game is still running 10 s after N: $(shown | grep -v '^$')"
[ "$(cat "$work/status")" -eq 0 ] || fail "the run ended with status $(cat "$work/status"): $(cat "$work/game.err")"
tm capture-pane -p -t durnak >"$work/after.txt"
[ "$(grep -c 'Thank you for playing.' "$work/after.txt")" -eq 1 ] &&
    [ "$(grep -c '^The Durnak 1.0 (04-Dec-01)$' "$work/after.txt")" -eq 1 ] ||
    fail "the farewell is not shown once after the run: $(grep -v '^$' "$work/after.txt")"

echo "Each game's recording is its own, ends with its end line, and replays headless with status 0"
[ "$(ls "$recordings" | wc -l)" -eq 3 ] || fail "the run left $(ls "$recordings" | wc -l) recordings, not 3"
for what in quit died saved; do
    rec=$work/$what.rec
    head -n 1 "$rec" | grep -q '^durnak-recording ' || fail "the recording of the game that $what has no head"
    [ "$(grep -c '^durnak-recording ' "$rec")" -eq 1 ] || fail "the recording of the game that $what holds another"
    tail -n 1 "$rec" | grep -q '^end ' || fail "the recording of the game that $what does not end with its end line"
    new_dir "$work/replay"
    (cd "$work/replay" && cp "$work/DURNAK3.DAT" . && "$headless" --replay "$rec" >../replay.out 2>../replay.err)
    status=$?
    [ "$status" -eq 0 ] && [ ! -s "$work/replay.err" ] ||
        fail "the recording of the game that $what replays with status $status: $(cat "$work/replay.err")"
done
# --seed: the same world each time, from the same first reading of the seed clock.
[ "$(grep -m 1 '^clock ' "$work/quit.rec")" = "clock 8" ] && [ "$(grep -m 1 '^clock ' "$work/died.rec")" = "clock 8" ] ||
    fail "the games after Y did not start again from the seed: $(grep -m 1 '^clock ' "$work/died.rec")"

echo "A replay ends on the summary of the game it replayed, its keys from the keyboard"
rm -f "$work/status"
new_dir "$work/watch"
tm kill-session -t durnak
tm new-session -d -s durnak -x 80 -y 30 \
    "cd '$work/watch' && env -u DISPLAY LC_ALL=C.UTF-8 TERM=screen ASAN_OPTIONS=detect_leaks=0 \
        '$game' --terminal --replay '$work/saved.rec' 2>../game.err; echo \$? >../status.tmp; \
        mv ../status.tmp ../status; exec sleep 600"
sleep 1
tm send-keys -t durnak Enter # the rest at once
# The game's last screen stays until a key; then its summary.
sleep 1
tm send-keys -t durnak x
expect_summary replayed 'Fred the Warrior' 'Saved into slot 4.'
grep -qF 'DURNAK4.DAT' "$work/summary.line" && fail "the replay's summary names a slot file it never wrote"
tm send-keys -t durnak Escape
game_left_within 100 || fail "the replay is still running 10 s after ESC at its summary"
[ "$(cat "$work/status")" -eq 0 ] || fail "the replay ended with status $(cat "$work/status"): $(cat "$work/game.err")"
[ "$(ls "$recordings" | wc -l)" -eq 3 ] || fail "the replay was recorded"
[ ! -e "$work/watch/DURNAK4.DAT" ] || fail "the replay wrote a slot"

echo "the end of each game is told, and Y plays again"
exit 0
