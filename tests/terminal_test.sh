#!/bin/sh
# The game in a terminal (tmux, no display) against the headless runner: the same keys must show the
# same screens, cell by cell through the terminal's table of tile symbols.
#
# Usage: terminal_test.sh DURNAK DURNAK_HEADLESS DATA_DIR SOURCE_DIR
# Exit status 0 when every screen matches, 1 on a difference, 77 when tmux is not installed.
#
# The overland map of a new character depends on the seed clock, which the game cannot be told; so the
# first game compares the title and creation screens and the status panel whole and checks only that
# the map is drawn in the table's symbols, and the later games load a world saved by the headless
# runner, where every screen is compared whole.
set -u

# The games run in directories of their own, so the paths must not be relative.
absolute() { case $1 in /*) echo "$1" ;; *) echo "$(pwd)/$1" ;; esac }
game=$(absolute "$1")
headless=$(absolute "$2")
data=$(absolute "$3")
source=$(absolute "$4")

skip() {
    echo "SKIPPED: $*"
    exit 77
}
fail() {
    echo "FAILED: $*"
    exit 1
}

command -v tmux >/dev/null 2>&1 || skip "tmux is not installed"
# Run inside a tmux session too: this server is a separate one.
unset TMUX
[ "$(LC_ALL=C.UTF-8 locale charmap 2>/dev/null)" = UTF-8 ] || skip "there is no C.UTF-8 locale to play in"
[ -x "$game" ] || fail "no game at $game"
[ -x "$headless" ] || fail "no headless runner at $headless"
[ -f "$data/FONT.PCX" ] && [ -f "$data/GRAPHICS.BIN" ] || fail "FONT.PCX or GRAPHICS.BIN missing in $data"
symbols_header="$source/src/io/term_symbols.h"
[ -f "$symbols_header" ] || fail "no symbol table at $symbols_header"

work=$(mktemp -d "${TMPDIR:-/tmp}/durnak-terminal.XXXXXX")
# A server of our own, with no user configuration and no status line.
socket="durnak-test-$$"
tm() { tmux -L "$socket" -f "$work/tmux.conf" "$@"; }
cleanup() {
    tmux -L "$socket" kill-server 2>/dev/null
    rm -rf "$work"
}
trap cleanup EXIT
trap 'exit 1' INT TERM
printf 'set -g status off\n' >"$work/tmux.conf"

# The table, one line per tile: number, UTF-8 symbol, ASCII symbol (tab-separated; C escapes undone).
LC_ALL=C awk '
    /\/\/ TILE_/ && /^ *\{"/ {
        line = $0
        n = 0
        while (n < 2 && match(line, /"([^"\\]|\\.)*"/)) {
            text[++n] = substr(line, RSTART + 1, RLENGTH - 2)
            line = substr(line, RSTART + RLENGTH)
        }
        for (i = 1; i <= 2; i++) {
            out = ""
            s = text[i]
            while ((k = index(s, "\\")) > 0) { out = out substr(s, 1, k - 1) substr(s, k + 1, 1); s = substr(s, k + 2) }
            text[i] = out s
        }
        printf "%d\t%s\t%s\n", tile++, text[1], text[2]
    }' "$symbols_header" >"$work/symbols.txt"
[ "$(wc -l <"$work/symbols.txt")" -eq 18 ] || fail "the symbol table in $symbols_header does not hold 18 tiles"

# A fresh game directory: the data files, and the saved slot once it has been made.
new_dir() {
    rm -rf "$1"
    mkdir -p "$1"
    cp "$data/FONT.PCX" "$data/GRAPHICS.BIN" "$1/"
    if [ -f "$work/DURNAK3.DAT" ]; then cp "$work/DURNAK3.DAT" "$1/"; fi
}

# Headless run of the tokens typed so far; leaves its screen dump in $work/screen.txt.
tokens=
render_expected() {
    new_dir "$work/headless"
    printf '%s\n' "$tokens" >"$work/headless/keys.txt"
    (cd "$work/headless" && "$headless" --screen ../screen.txt keys.txt >/dev/null 2>&1)
    status=$?
    [ "$status" -eq 3 ] || fail "headless run of '$tokens' ended with status $status, not at a prompt"
}

# The dump as the terminal must show it: each cell two columns, the grid centred in the pane.
expected_screen() {
    LC_ALL=C awk -v symbols="$symbols" -v rows="$rows" -v cols="$cols" '
        FNR == NR { split($0, field, "\t"); tile[field[1]] = symbols == "ascii" ? field[3] : field[2]; next }
        {
            line = ""
            for (x = 1; x <= NF; x++) {
                split($x, cell, "/")
                g = cell[1] % 256
                if (g < 0) g += 256
                if (g >= 33 && g <= 125) line = line sprintf("%c ", g)
                else if (g >= 224 && g <= 241) line = line tile[g - 224]
                else line = line "  "
            }
            grid[FNR] = line
        }
        END {
            top = int((rows - 28) / 2)
            left = sprintf("%*s", int((cols - 80) / 2), "")
            for (y = 0; y < rows; y++) print (y >= top && y < top + 28) ? left grid[y - top + 1] : ""
        }' "$work/symbols.txt" "$work/screen.txt" | sed 's/ *$//'
}

shown_screen() { tm capture-pane -p -t durnak | sed 's/ *$//'; }

# region: "whole", or "panel": rows 18-27 of the grid exactly and every map cell a symbol of the table.
# (The map of a new character cannot be told from outside, only that it is drawn in the right symbols.)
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
    sed -n "$((top + 1)),$((top + 18))p" "$work/got.txt" | LC_ALL=C awk -v symbols="$symbols" '
        FNR == NR { split($0, field, "\t"); tile[field[1]] = symbols == "ascii" ? field[3] : field[2]; next }
        {
            line = $0; cells = 0
            while (line != "") {
                found = 0
                for (n = 0; n < 18 && !found; n++) {
                    s = tile[n]; t = s; sub(/ +$/, "", t)
                    if (substr(line, 1, length(s)) == s) { line = substr(line, length(s) + 1); found = 1 }
                    else if (line == t) { line = ""; found = 1 }
                }
                if (!found && substr(line, 1, 2) == "  ") { line = substr(line, 3); found = 1 }
                if (!found) exit 1
                cells++
            }
            if (cells > 40) exit 1
            drawn += cells
        }
        END { if (drawn == 0) exit 1 }' "$work/symbols.txt" -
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
    # The game may have drawn the prompt but not yet begun to wait; a key sent now would be discarded.
    sleep 0.2
}

# Starts the game in a pane of the given size with the given locale and terminal type. The shell around it keeps the
# game's process id, its status and the terminal's modes once it has left, and then keeps the pane
# open, untouched, to be read.
start_game() {
    locale=$1 cols=$2 rows=$3 term=$4
    symbols=unicode
    [ "$locale" = C ] && symbols=ascii
    tm kill-server 2>/dev/null
    new_dir "$work/game"
    rm -f "$work/status" "$work/game.pid"
    tm new-session -d -s durnak -x "$cols" -y "$rows" \
        "cd '$work/game' && env -u DISPLAY LC_ALL=$locale TERM=$term ASAN_OPTIONS=detect_leaks=0 \
            sh -c 'echo \$\$ >../game.pid; exec \"\$0\"' '$game' 2>../game.err; \
         echo \$? >../status.tmp; stty -a >../stty.txt; mv ../status.tmp ../status; exec sleep 600"
    tokens=
}

# The game has left: its status, a terminal given back in its normal modes, and nothing of the
# game's screen left over (it was drawn on the terminal's other screen).
expect_end() {
    want=$1
    tries=0
    until [ -f "$work/status" ]; do
        tries=$((tries + 1))
        [ "$tries" -le 100 ] || fail "the game is still running 10 s after '$tokens'"
        sleep 0.1
    done
    status=$(cat "$work/status")
    [ "$status" -eq "$want" ] || fail "the game ended with status $status, not $want: $(cat "$work/game.err")"
    for mode in icanon echo; do
        grep -Eq "(^| )$mode( |$)" "$work/stty.txt" || fail "the terminal was left without $mode"
    done
    shown_screen >"$work/after.txt"
}

# A key typed in the terminal: the runner's token and tmux's name for the same key.
press() {
    tokens="$tokens $1"
    render_expected
    case $2 in
    raw:*) tm send-keys -t durnak -l "$(printf '\033%s' "${2#raw:}")" ;;
    *) tm send-keys -t durnak "$2" ;;
    esac
    expect_screen "$3"
}

# The last key ends the game: status 0 and the runner's exit text, shown after the screen is restored.
press_last() {
    tokens="$tokens $1"
    new_dir "$work/headless"
    printf '%s\n' "$tokens" >"$work/headless/keys.txt"
    (cd "$work/headless" && "$headless" keys.txt >"$work/expected.out" 2>/dev/null) ||
        fail "headless run of '$tokens' did not end the game"
    head -n 1 "$work/expected.out" | grep -q '^The Durnak 1.0 (04-Dec-01)$' || fail "the runner's exit text is wrong"
    tm send-keys -t durnak "$2"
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

# The saved world: a Warrior who rests at the first castle and leaves, saving in slot 3.
new_dir "$work/maker"
(cd "$work/maker" && echo 'SPACE N f r e d ENTER 4 5 Y 3' | "$headless" --clock 12345 - >/dev/null) ||
    fail "the headless runner could not make a saved game"
cp "$work/maker/DURNAK3.DAT" "$work/"

# vt220's description names Ctrl-H as Backspace, so the DEL that the terminal sends arrives as itself.
echo "A new character in a UTF-8 terminal (the map itself is not compared)"
start_game C.UTF-8 80 30 vt220
render_expected
expect_screen whole
press SPACE Space whole
press n n whole
# Backspace as DEL (127) and as Ctrl-H (8); cursor and function keys, and escape sequences that the
# terminal's description does not know, are dropped whole, so that none of their bytes reach the name.
for key in f:f r:r x:x BACKSPACE:BSpace EXT:Left e:e x:x BACKSPACE:C-h EXT:F5 EXT:Home EXT:raw:[200~ \
    EXT:raw:Ox d:d ENTER:Enter; do
    press "${key%%:*}" "${key#*:}" whole
done
press 4 4 panel
press e e panel
press SPACE Space panel
press q q panel
press_last y y

echo "The saved game in slot 3, in a UTF-8 terminal larger than the game"
start_game C.UTF-8 100 40 xterm-256color
render_expected
expect_screen whole
# Slot 7 is empty: the question comes again.
for key in SPACE:Space y:y 7:7 Y:Y 3:3; do press "${key%%:*}" "${key#*:}" whole; done

# Resized in the middle of the game: the grid is shown again in the middle of the new size; made too
# small, the terminal asks to grow, and the game goes on once it has.
resize 90 33
expect_screen whole
resize 70 25
tries=0
until shown_screen | grep -q 'This one is 70 x 25'; do
    tries=$((tries + 1))
    [ "$tries" -le 80 ] || fail "a terminal made 70 x 25 shows: $(shown_screen)"
    sleep 0.25
done
resize 100 40
expect_screen whole

# Along the path from the castle: path squares hold no encounter, so no timed fight can intervene.
path_keys=$(awk -v steps=3 '
    { for (x = 1; x <= NF; x++) { split($x, cell, "/"); glyph[x - 1, NR - 1] = cell[1] } }
    END {
        for (y = 0; y < 28; y++) for (x = 0; x < 40; x++) if (glyph[x, y] == 1766) { px = x; py = y }
        keys = ""
        for (n = 0; n < steps; n++) {
            found = 0
            for (dy = -1; dy <= 1 && !found; dy++) {
                g = glyph[px + 1, py + dy]
                if (g == 738 || g == 995) { found = 1; px++; py += dy; keys = keys (dy < 0 ? "9 " : dy > 0 ? "3 " : "6 ") }
            }
            if (!found) break
        }
        print keys
    }' "$work/screen.txt")
[ -n "$path_keys" ] || fail "no path square next to the castle in the saved world"
# 4 first: the frame is barred, so stamina and turns change and the message comes and goes.
for key in 4 $path_keys e; do press "$key" "$key" whole; done
press SPACE Space whole
press q q whole
press_last y y

echo "The saved game in a terminal without Unicode"
start_game C 80 28 screen
render_expected
expect_screen whole
for key in SPACE:Space y:y 3:3 4:4; do press "${key%%:*}" "${key#*:}" whole; done
for key in $path_keys; do press "$key" "$key" whole; done
press q q whole
press_last y y

echo "Too small a terminal: the game waits for a larger one, then SIGTERM ends it"
start_game C.UTF-8 60 20 screen
tries=0
until shown_screen | grep -q 'at least 80 x 28'; do
    tries=$((tries + 1))
    [ "$tries" -le 80 ] || fail "a 60 x 20 terminal shows: $(shown_screen)"
    sleep 0.25
done
shown_screen | grep -q 'This one is 60 x 20' || fail "the message does not give the size: $(shown_screen)"
resize 80 30
render_expected
expect_screen whole
kill -s TERM "$(cat "$work/game.pid")"
expect_end 143

echo "Ctrl-C in the middle of a game"
start_game C.UTF-8 80 30 screen
render_expected
expect_screen whole
# Enter as Ctrl-J (10), which terminals that turn carriage returns into newlines send.
for key in SPACE:Space n:n k:k ENTER:C-j; do press "${key%%:*}" "${key#*:}" whole; done
tm send-keys -t durnak C-c
expect_end 130
[ "$(ls "$work/game")" = "$(printf 'DURNAK3.DAT\nFONT.PCX\nGRAPHICS.BIN')" ] ||
    fail "after Ctrl-C the game directory holds: $(ls "$work/game")"
grep -q '[^ ]' "$work/after.txt" && fail "after Ctrl-C the terminal still shows: $(cat "$work/after.txt")"

echo "terminal and headless screens agree"
exit 0
