#!/bin/sh
# The player's settings in a terminal (tmux, no display). A whole game (a name, a class, a step into a
# fight, a step to the castle, a save) typed with the vi keys of a keys.conf and --more-time untimed, its
# first strike answered after 5 s: the name's letters and the fight's B, L and H stay themselves, the
# moves l and h arrive as 6 and 4, the one faulty line of keys.conf is named once on standard error, and
# the recording holds the game's keys and replays headless to the runner's record. Then the colours the
# terminal is given under each palette, read with their SGR attributes: high-contrast only bright
# foregrounds on black and no dim text, deuteranopia no red.
#
# Usage: terminal_settings_test.sh DURNAK DURNAK_HEADLESS DATA_DIR
# Exit status 0 when all holds, 1 on a fault, 77 when tmux or a UTF-8 locale is missing.
set -u

. "$(dirname "$0")/compare_prelude.sh"
. "$(dirname "$0")/tmux_game.sh"

need_tmux_and_utf8

work=$(mktemp -d "${TMPDIR:-/tmp}/durnak-settings.XXXXXX")
# Each game a tmux server of its own: one that is ending cannot take the next game with it.
games=0
socket="durnak-settings-test-$$-$games"
cleanup() {
    while [ "$games" -ge 0 ]; do
        tmux -L "durnak-settings-test-$$-$games" kill-server 2>/dev/null
        games=$((games - 1))
    done
    rm -rf "$work"
}
trap cleanup EXIT
trap 'exit 1' INT TERM
printf 'set -g status off\n' >"$work/tmux.conf"

# The player's settings and recordings in directories of the test's own.
mkdir -p "$work/config/durnak"
recordings=$work/state/durnak/recordings
# The vi keys as the README gives them, and one faulty line.
cat >"$work/config/durnak/keys.conf" <<'EOF'
# The vi keys
h = 4
j = 2
k = 8
l = 6
y = 7
u = 9
b = 1
n = 3
. = 5
w = west
EOF

# Starts durnak with the arguments in a fresh game directory; its status goes to $work/status.
start() {
    new_dir "$work/game"
    rm -f "$work/status"
    printf '#!/bin/sh\ncd "%s" && "%s" "$@" 2>../game.err\necho $? >"%s"\nsleep 60\n' \
        "$work/game" "$game" "$work/status" >"$work/run.sh"
    tm kill-server 2>/dev/null
    games=$((games + 1))
    socket="durnak-settings-test-$$-$games"
    tm new-session -d -s durnak -x 80 -y 30 "env XDG_CONFIG_HOME='$work/config' XDG_STATE_HOME='$work/state' \
        LC_ALL=C.UTF-8 TERM=xterm-256color ASAN_OPTIONS=detect_leaks=0 sh '$work/run.sh' $*"
}

# Waits up to 10 s for the game to end; its status is then in $status.
expect_end() {
    game_left_within 100 || fail "the game did not end after its last key"
    status=$(cat "$work/status")
}

# The pane's text, a character for each cell (every cell is two columns wide).
shown() { tm capture-pane -p -t durnak | LC_ALL=C.UTF-8 sed 's/\(.\)./\1/g; s/ *$//'; }
# Waits up to 20 s for the pane to show text matching the pattern $1.
expect_text() { retry 80 0.25 lines_match shown "$1" || fail "waiting for '$1', the terminal shows: $(shown)"; }

# The keys and time-outs of a recording, one "key NAME" or "timeout" a line.
waits_of() { sed -n 's/^\(key [^ ]*\) [0-9]*$/\1/p; s/^timeout [0-9]*$/timeout/p' "$1"; }
recording_now() { ls "$recordings"/*.durnak-rec 2>/dev/null | head -n 1; }
waits_taken() {
    r=$(recording_now)
    [ -n "$r" ] && waits_of "$r" | wc -l || echo 0
}
now_ms() { echo $(($(date +%s%N) / 1000000)); }

# tmux's name of a key as the game's tokens write it.
send_key() {
    case $1 in
    SPACE) tm send-keys -t durnak Space ;;
    ENTER) tm send-keys -t durnak Enter ;;
    *) tm send-keys -t durnak "$1" ;;
    esac
}

typed='SPACE n b u h j k l ENTER 4 l b l h h y 3'
keys='SPACE N B U H J K L ENTER 4 6 B L H 4 Y 3'
first_strike=12 # the b of the fight

echo "A whole game with the vi keys and no time limit"
start --seed 12345 --more-time untimed
n=0
for key in $typed; do
    n=$((n + 1))
    if [ "$n" -eq "$first_strike" ]; then
        expect_text 'Strike'
        sleep 5
    fi
    # A key typed while the game shows a message does not answer the prompt after it: it is typed again
    # every 0.6 s until the recording shows the wait taken.
    began=$(now_ms)
    sent_at=
    while [ "$(waits_taken)" -lt "$n" ]; do
        now=$(now_ms)
        if [ -z "$sent_at" ] || [ $((now - sent_at)) -ge 600 ]; then
            send_key "$key"
            sent_at=$now
        fi
        [ $((now - began)) -le 30000 ] || fail "the game did not take '$key' (wait $n) within 30 s"
        sleep 0.05
    done
done
# The end of the game told, saying it had more time; N ends the program.
expect_text 'Play again? Y/N'
shown | tr '\n' ' ' | tr -s ' ' | grep -qF 'Played with more time to answer: untimed.' ||
    fail "the summary does not say the game was played with more time: $(shown | grep -v '^$')"
tm send-keys -t durnak n
expect_end
[ "$status" -eq 0 ] || fail "the game ended with status $status: $(cat "$work/game.err")"
recording=$(recording_now)
[ "$(waits_of "$recording" | sed 's/^key //' | tr '\n' ' ')" = "$keys " ] ||
    fail "the recording holds $(waits_of "$recording" | tr '\n' ' '), not the game's keys $keys"
strike_ms=$(sed -n 's/^key B \([0-9]*\)$/\1/p' "$recording" | sed -n 2p)
[ "${strike_ms:-0}" -ge 5000 ] || fail "the first strike was taken after ${strike_ms:-no} ms, not 5 s"
[ "$(wc -l <"$work/game.err")" -eq 1 ] && grep -q "keys.conf, line 11: " "$work/game.err" ||
    fail "the faulty line is not named once on standard error: $(cat "$work/game.err")"

echo "Its recording replays headless to the record the runner ends the game's keys with"
new_dir "$work/replay"
(cd "$work/replay" && "$headless" --record ../replayed.bin --replay "$recording" >/dev/null 2>../replay.err) ||
    fail "the headless replay of the game's recording failed: $(cat "$work/replay.err")"
new_dir "$work/script"
(cd "$work/script" && echo "$keys" | "$headless" --clock 12345 --record ../scripted.bin - >/dev/null 2>&1) ||
    fail "the runner could not play the game's keys"
cmp -s "$work/replayed.bin" "$work/scripted.bin" || fail "the replay ends with another record than the runner"

# The colour attributes of every cell that shows something, one "FOREGROUND BACKGROUND DIM" a line, from
# the pane's SGR sequences (tmux carries them on from line to line). Bold counts as bright.
attributes() {
    tm capture-pane -e -p -t durnak | LC_ALL=C awk '
        function apply(codes,    list, n, i, c) {
            n = split(codes, list, ";")
            if (n == 0) { list[1] = 0; n = 1 }
            for (i = 1; i <= n; i++) {
                c = list[i] + 0
                if (c == 0) { fg = 39; bg = 49; bold = 0; dim = 0 }
                else if (c == 1) bold = 1
                else if (c == 2) dim = 1
                else if (c == 22) { bold = 0; dim = 0 }
                else if ((c >= 30 && c <= 37) || (c >= 90 && c <= 97) || c == 39) fg = c
                else if ((c >= 40 && c <= 47) || (c >= 100 && c <= 107) || c == 49) bg = c
                else if ((c == 38 || c == 48) && list[i + 1] == 5) {
                    v = list[i + 2] + 0
                    v = v < 8 ? 30 + v : v < 16 ? 82 + v : 1000 + v
                    if (c == 38) fg = v; else bg = v + 10
                    i += 2
                }
            }
        }
        BEGIN { fg = 39; bg = 49; bold = 0; dim = 0 }
        {
            n = split($0, parts, "\033\\[")
            for (p = 1; p <= n; p++) {
                text = parts[p]
                if (p > 1) {
                    m = index(text, "m")
                    apply(substr(text, 1, m - 1))
                    text = substr(text, m + 1)
                }
                shown_fg = fg
                if (bold && fg >= 30 && fg <= 37) shown_fg = fg + 60
                if (text ~ /[^ ]/) print shown_fg, bg, dim
            }
        }' | sort -u
}

# The title and the map of the saved world, as the terminal is given them.
make_saved_world
for palette in default high-contrast deuteranopia; do
    echo "The colours the terminal is given under the palette $palette"
    start --palette "$palette"
    expect_text 'Press SPACE'
    attributes >"$work/colours"
    for key in Space y 3; do
        tm send-keys -t durnak "$key"
        sleep 0.5
    done
    expect_text 'Which direction'
    attributes >>"$work/colours"
    sort -u -o "$work/colours" "$work/colours"
    tm send-keys -t durnak q
    sleep 0.3
    tm send-keys -t durnak y
    # The end of the game told, over the picture.
    expect_text 'Play again? Y/N'
    attributes >>"$work/colours"
    sort -u -o "$work/colours" "$work/colours"
    tm send-keys -t durnak n
    plain_fg=$(awk '$1 >= 30 && $1 <= 37 && $1 != 30' "$work/colours")
    red=$(awk '$1 == 31 || $1 == 91 || $2 == 41 || $2 == 101' "$work/colours")
    case $palette in
    default)
        # What the other palettes must not have, so that their checks can fail.
        [ -n "$plain_fg" ] && [ -n "$red" ] || fail "the game's own colours show no plain text or no red: $(cat "$work/colours")"
        ;;
    high-contrast)
        awk '!(($1 >= 90 && $1 <= 97) && ($2 == 40 || $2 == 49) && $3 == 0)' "$work/colours" >"$work/wrong"
        [ -s "$work/wrong" ] && fail "high-contrast shows cells in other than bright colours on black: $(cat "$work/wrong")"
        ;;
    deuteranopia)
        [ -z "$red" ] || fail "deuteranopia shows red: $red"
        ;;
    esac
    expect_end
    [ "$status" -eq 0 ] || fail "the game under $palette ended with status $status: $(cat "$work/game.err")"
done

# The past games are replayed for their list as they were played, whatever keys and time the player has.
echo "The past games listed with bindings and more time"
mkdir -p "$work/games/state/durnak/recordings" "$work/games/config/durnak" "$work/games/plain"
cp "$(dirname "$0")/recordings/woods-castle-save-new.rec" "$work/games/state/durnak/recordings/woods.durnak-rec"
grep -q "^timeout" "$work/games/state/durnak/recordings/woods.durnak-rec" ||
    fail "the recording has no time-out to keep"
# Its Q at the turn prompt would be a move, its time-out never come (--games takes no other option: the
# settings file's more time).
printf 'q = 4\n' >"$work/games/config/durnak/keys.conf"
printf 'more-time=untimed\n' >"$work/games/config/durnak/view.conf"
XDG_STATE_HOME=$work/games/state XDG_CONFIG_HOME=$work/games/plain "$game" --games >"$work/games/plain.txt" 2>&1 ||
    fail "durnak --games failed: $(cat "$work/games/plain.txt")"
XDG_STATE_HOME=$work/games/state XDG_CONFIG_HOME=$work/games/config "$game" --games >"$work/games/set.txt" 2>&1 ||
    fail "durnak --games with the settings failed: $(cat "$work/games/set.txt")"
grep -q 'another way' "$work/games/plain.txt" && fail "the past game does not replay: $(cat "$work/games/plain.txt")"
cmp -s "$work/games/plain.txt" "$work/games/set.txt" ||
    fail "with bindings and more time the past games are listed otherwise: $(cat "$work/games/set.txt")"

echo "the settings hold in the terminal"
exit 0
