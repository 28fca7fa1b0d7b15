#!/bin/sh
# Real games recorded and replayed. durnak, in the window under Xvfb or in the terminal under tmux, is
# started with --seed and typed the keys of a game of the soak bot (a new character, strikes answered in
# time and a surprise let time out, the woods entered, a save at the castle) as a player types them: each
# key once the game has taken the one before (its recording shows it), again if it came too early. Then:
# the recording it left holds those keys and time-outs; replayed headless, it ends as the game did, with
# the exit text it printed and the slot it saved; the picture (or terminal screen) the game showed before
# its last key is the headless replay's at that point; and durnak --replay of the recording cut at chosen
# points shows what the headless replay of the same cut shows.
#
# Usage: recording_real_test.sh window|terminal DURNAK DURNAK_HEADLESS DATA_DIR PLAN
# PLAN is the bot's recording whose keys are typed. Exit status 0 when all agree, 1 on a difference,
# 77 when the X server or tmux is missing.
set -u
mode=$1
shift
. "$(dirname "$0")/compare_prelude.sh"
plan=$(absolute "$4")

case $mode in
window) tools="Xvfb xdotool import convert compare" ;;
terminal) tools="tmux" ;;
*) fail "no mode $mode" ;;
esac
for tool in $tools; do
    command -v "$tool" >/dev/null 2>&1 || skip "$tool is not installed"
done

work=$(mktemp -d "${TMPDIR:-/tmp}/durnak-recording-$mode.XXXXXX")
xvfb_pid=
game_pid=
# Each game a tmux server of its own: one that is ending cannot take the next game with it.
games=0
socket="durnak-recording-test-$$-$games"
tm() { tmux -L "$socket" -f "$work/tmux.conf" "$@"; }
cleanup() {
    if [ "$mode" = terminal ]; then
        while [ "$games" -ge 0 ]; do
            tmux -L "durnak-recording-test-$$-$games" kill-server 2>/dev/null
            games=$((games - 1))
        done
    fi
    end_game_then_display
    rm -rf "$work"
}
trap cleanup EXIT
trap 'exit 1' INT TERM

# The recordings go to a state directory of the test's own.
XDG_STATE_HOME=$work/state
export XDG_STATE_HOME
recordings=$XDG_STATE_HOME/durnak/recordings

if [ "$mode" = window ]; then
    start_xvfb 640x480x24 || skip "$start_problem"
    DISPLAY=$xvfb_display
    export DISPLAY
    xdotool mousemove 320 240
else
    unset TMUX
    [ "$(LC_ALL=C.UTF-8 locale charmap 2>/dev/null)" = UTF-8 ] || skip "there is no C.UTF-8 locale to play in"
    printf 'set -g status off\n' >"$work/tmux.conf"
fi

# Starts durnak with the arguments in a fresh game directory; its status goes to $work/status.
start() {
    new_dir "$work/game"
    rm -f "$work/status"
    if [ "$mode" = window ]; then
        (cd "$work/game" && exec "$game" "$@" >../game.out 2>../game.err) &
        game_pid=$!
    else
        # The game's standard output is the terminal; its exit text is read from the pane's history.
        printf '#!/bin/sh\ncd "%s" && "%s" "$@" 2>../game.err\necho $? >"%s"\nsleep 30\n' \
            "$work/game" "$game" "$work/status" >"$work/run.sh"
        tm kill-server 2>/dev/null
        games=$((games + 1))
        socket="durnak-recording-test-$$-$games"
        tm new-session -d -s durnak -x 80 -y 28 "LC_ALL=C.UTF-8 TERM=xterm-256color sh '$work/run.sh' $*"
    fi
}

# Waits up to $1 tenths of a second for the game to end; its status is then in $status.
ended_within() {
    tries=0
    while :; do
        if [ "$mode" = window ]; then
            if ! kill -0 "$game_pid" 2>/dev/null; then
                wait "$game_pid"
                status=$?
                game_pid=
                return 0
            fi
        elif [ -f "$work/status" ]; then
            status=$(cat "$work/status")
            return 0
        fi
        tries=$((tries + 1))
        [ "$tries" -le "$1" ] || return 1
        sleep 0.1
    done
}

# xdotool's and tmux's names of a key as a recording writes it.
send_key() {
    if [ "$mode" = window ]; then
        case $1 in
        SPACE) k=space ;; ENTER) k=Return ;; BACKSPACE) k=BackSpace ;; ESC) k=Escape ;;
        [A-Z]) k=$(echo "$1" | tr A-Z a-z) ;; *) k=$1 ;;
        esac
        xdotool key "$k"
    else
        case $1 in
        SPACE) k=Space ;; ENTER) k=Enter ;; BACKSPACE) k=BSpace ;; ESC) k=Escape ;; *) k=$1 ;;
        esac
        tm send-keys -t durnak "$k"
    fi
}

# The keys and time-outs of a recording, one "key NAME" or "timeout" a line.
waits_of() { sed -n 's/^\(key [^ ]*\) [0-9]*$/\1/p; s/^timeout [0-9]*$/timeout/p' "$1"; }

# What the game shows: the window's picture or the pane's text, in $work/$1.
capture() {
    if [ "$mode" = window ]; then
        import -window root "$work/shot.png" 2>/dev/null && convert "$work/shot.png" -crop 640x480+0+0 +repage "$work/$1"
    else
        tm capture-pane -p -t durnak | sed 's/ *$//' >"$work/$1"
    fi
}

# What the runner shows at the wait where its input ends (ARGS: --replay RECORDING, or --clock SEED -
# with a script on standard input), in the same form, in $work/$1.
runner_shows() {
    dest=$1
    shift
    new_dir "$work/replay"
    (cd "$work/replay" && "$headless" --png ../replay.png --text ../replay.txt "$@" >/dev/null 2>&1)
    # 3: EXIT_STATUS_INPUT_ENDED (src/platform/exit_status.h)
    [ $? -eq 3 ] || fail "the runner's $* did not stop at a wait"
    if [ "$mode" = window ]; then cp "$work/replay.png" "$work/$dest"; else sed 's/ *$//' "$work/replay.txt" >"$work/$dest"; fi
}

# Whether two captures agree (pictures pixel for pixel).
same_capture() {
    if [ "$mode" = window ]; then
        differing=$(compare -metric AE "$work/$1" "$work/$2" "$work/diff.png" 2>&1)
        [ "${differing%% *}" = 0 ]
    else
        cmp -s "$work/$1" "$work/$2"
    fi
}

# Waits up to 20 s until what the game shows is what the headless replay of the recording shows.
expect_shown() {
    runner_shows want --replay "$1"
    expect_wanted "$2"
}

# Waits up to 20 s until what the game shows is what the runner shows after the script $1 from the seed.
expect_script_shown() {
    echo "$1" | runner_shows want --clock "$seed" -
    expect_wanted "$2"
}

# Waits up to 20 s until what the game shows is $work/want.
expect_wanted() {
    tries=0
    until capture got && same_capture want got; do
        tries=$((tries + 1))
        [ "$tries" -le 80 ] || {
            mkdir -p recording_test_failed
            cp "$work/want" "$work/got" recording_test_failed/ 2>/dev/null
            fail "$1: the game does not show what the runner shows (kept in $(pwd)/recording_test_failed)"
        }
        sleep 0.25
    done
}

now_ms() { echo $(($(date +%s%N) / 1000000)); }

recording_now() { ls "$recordings"/*.durnak-rec 2>/dev/null | head -n 1; }
waits_taken() {
    r=$(recording_now)
    [ -n "$r" ] && waits_of "$r" | wc -l || echo 0
}

seed=$(sed -n 's/^clock //p' "$plan" | head -n 1)
waits_of "$plan" >"$work/plan.txt"
total=$(wc -l <"$work/plan.txt")
echo "$mode: the bot's game of seed $seed, $total waits, played as a player would"
start --seed "$seed"
n=0
while read -r kind name; do
    n=$((n + 1))
    if [ "$n" -eq "$total" ]; then
        # Before the last key: what the game shows must be what the replay of its recording shows.
        cp "$(recording_now)" "$work/before_last.rec"
        expect_shown "$work/before_last.rec" "before the last key"
    fi
    # A key typed while the game shows a message does not answer the prompt after it: it is typed again
    # every 0.6 s (by the clock, however slow the machine), so that one lands within any timed prompt.
    began=$(now_ms)
    sent_at=
    while [ "$(waits_taken)" -lt "$n" ]; do
        now=$(now_ms)
        if [ "$kind" = key ] && { [ -z "$sent_at" ] || [ $((now - sent_at)) -ge 600 ]; }; then
            send_key "$name"
            sent_at=$now
        fi
        [ $((now - began)) -le 30000 ] || fail "the game did not take wait $n ($kind $name) within 30 s"
        sleep 0.05
    done
    took=$(waits_of "$(recording_now)" | sed -n "${n}p")
    [ "$took" = "$kind${name:+ $name}" ] || fail "wait $n took '$took', the bot's game '$kind $name'"
done <"$work/plan.txt"
# The end of the game is told over its last picture; N ends the program.
send_key N
ended_within 100 || fail "the game did not end after its last key"
[ "$status" -eq 0 ] || fail "the game ended with status $status: $(cat "$work/game.err")"
recording=$(recording_now)
case $recording in *_B.durnak-rec) ;; *) fail "the recording is not named by the character: $recording" ;; esac
grep -q "^clock $seed$" "$recording" || fail "the recording does not show the seed $seed"
grep -q "^timeout" "$recording" && grep -q "^key [HBL] " "$recording" && grep -q "^save 0 kept$" "$recording" ||
    fail "the game had no timed-out wait, strike or save"

echo "$mode: its recording replayed headless ends as the game did, with its exit text and its save"
new_dir "$work/replay"
(cd "$work/replay" && "$headless" --record ../replayed.bin --replay "$recording" >../replay.out 2>../replay.err) ||
    fail "the headless replay of the game's recording failed: $(cat "$work/replay.err")"
[ -z "$(ls "$work/replay" | grep DURNAK)" ] || fail "the replay wrote a slot"
if [ "$mode" = window ]; then
    cmp -s "$work/replay.out" "$work/game.out" || fail "the replay's exit text differs from the game's"
fi
# The slot the game saved is the one the same keys save headless, and the record the replay ends with
# is the one they end with.
new_dir "$work/script"
tokens=$(waits_of "$plan" | sed 's/^key //; s/^timeout$/TIMEOUT/' | tr '\n' ' ')
(cd "$work/script" && echo "$tokens" | "$headless" --clock "$seed" --record ../scripted.bin - >/dev/null 2>&1) ||
    fail "the headless runner could not play the bot's keys"
cmp -s "$work/game/DURNAK0.DAT" "$work/script/DURNAK0.DAT" || fail "the game saved another record than the runner"
cmp -s "$work/replayed.bin" "$work/scripted.bin" || fail "the replay ends with another record than the runner"

echo "$mode: durnak --replay shows what the headless replay shows where the recording is cut"
lines=$(wc -l <"$recording")
for cut in $((lines / 3)) $((lines * 2 / 3)); do
    # Cut before a key, where the game waits.
    while ! sed -n "$((cut + 1))p" "$recording" | grep -q '^key '; do cut=$((cut + 1)); done
    head -n "$cut" "$recording" >"$work/cut.rec"
    start --replay "$work/cut.rec"
    sleep 1.5
    send_key ENTER # the rest at once
    expect_shown "$work/cut.rec" "durnak --replay cut at line $cut"
    send_key Q
    ended_within 100 || fail "durnak --replay did not end after its last picture and a key"
    [ "$status" -eq 0 ] || fail "durnak --replay ended with status $status"
done
[ -z "$(ls "$recordings" | grep -v '_B.durnak-rec$')" ] || fail "a replay wrote a recording: $(ls "$recordings")"
echo "$mode: where no recording can be kept the game plays on and says so once"
: >"$work/not-a-directory"
XDG_STATE_HOME=$work/not-a-directory # no directory can be made in a file
# Each key once the game shows the wait it answers, and waits there.
start --seed "$seed"
typed=
for key in SPACE N A ENTER 1 Q Y; do
    expect_script_shown "$typed" "without a recording, before '$key'"
    [ "$mode" = window ] && wait_until_waiting "$game_pid"
    send_key "$key"
    typed="$typed $key"
done
send_key N
ended_within 100 || fail "the game without a recording did not end"
[ "$status" -eq 0 ] || fail "the game without a recording ended with status $status"
[ "$(wc -l <"$work/game.err")" -eq 1 ] && grep -q "^durnak: this game could not be recorded" "$work/game.err" ||
    fail "the game did not say once that it could not be recorded: $(cat "$work/game.err")"
echo "$mode: the real game, its recording and its replays agree"
exit 0
