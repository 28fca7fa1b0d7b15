#!/bin/sh
# Benchmarks, figures not tests. Builds the current tree and the baseline (commit 5e907fd, checked out in
# a git worktree under the build directory) without sanitizers, measures both in the same run, and writes
# one table into docs/benchmarks.md (between its marker lines) and on standard output: for each measure
# the minimum, median and maximum of several runs on each tree and the ratio of the medians (current /
# baseline).
# usage: sh bench/run.sh
#   BENCH_BUILD     build directory (default build-bench/ in the tree)
#   BENCH_RUNS      runs of each measure (default 5; the million-turn memory run at most 3; 1 for a quick look)
#   BENCH_BASELINE  the commit to compare with (default 5e907fd)
#   BENCH_DOC       the file whose table is replaced (default docs/benchmarks.md; "-" for none)
#
# To add a measure: write a function that appends "NAME<TAB>VALUE<TAB>UNIT" lines for one run of one
# tree to "$out" (the tree's build directory is "$tree_build", its game directory "$tree_dir"), and
# add it to MEASURES below; every line of the same NAME is one run.
set -e
root=$(cd "$(dirname "$0")/.." && pwd)
bench=${BENCH_BUILD:-$root/build-bench}
runs=${BENCH_RUNS:-5}
baseline=${BENCH_BASELINE:-5e907fd}
doc=${BENCH_DOC:-$root/docs/benchmarks.md}
table_start='<!-- bench/run.sh writes the table below -->'
table_end='<!-- end of the table -->'
if [ "$doc" != - ] && { ! grep -qxF "$table_start" "$doc" || ! grep -qxF "$table_end" "$doc"; }; then
    echo "bench: $doc has not the marker lines of the table" >&2
    exit 1
fi
jobs=6
# Without it the counted rows are left out.
"$root/scripts/install-deps.sh" bench || echo "bench: valgrind could not be installed: no instruction counts" >&2
. "$root/tests/script_basics.sh"
mkdir -p "$bench"
bench=$(cd "$bench" && pwd)

# ---- The two trees, built the same way ----
base_src="$bench/baseline-src"
want=$(git -C "$root" rev-parse "$baseline^{commit}")
if [ "$(git -C "$base_src" rev-parse HEAD 2>/dev/null)" != "$want" ]; then
    git -C "$root" worktree remove --force "$base_src" 2>/dev/null || rm -rf "$base_src"
    git -C "$root" worktree prune
    git -C "$root" worktree add --detach "$base_src" "$want" >/dev/null 2>&1
fi

window_libs=
if pkg-config --exists allegro ncursesw; then window_libs=$(pkg-config --cflags --libs allegro ncursesw); fi

# build SOURCE_TREE BUILD_DIR HOW: the game, the runner and the data files with CMake, and durnak-bench,
# always the current tree's bench/bench.cpp: with the current tree's CMake target (HOW=target), or
# compiled here against the baseline's own library and back ends (HOW=compile), which has no target for it.
build() {
    window=ON
    [ -n "$window_libs" ] || window=OFF
    cmake -S "$1" -B "$2" -DCMAKE_BUILD_TYPE=Release -DDURNAK_TESTS=OFF -DDURNAK_SANITIZE=OFF \
        -DDURNAK_WINDOW=$window >/dev/null
    targets="durnak-headless data_files"
    [ "$window" = ON ] && targets="$targets durnak"
    [ "$3" = target ] && targets="$targets durnak-bench"
    # The baseline's bench is compiled below against its own library, durnak_core.
    [ "$3" = compile ] && targets="$targets durnak_core"
    # shellcheck disable=SC2086
    cmake --build "$2" -j$jobs --target $targets >/dev/null
    [ "$3" = compile ] || return 0
    extra=
    [ -n "$window_libs" ] && extra="-DBENCH_WINDOW=1 $1/src/io/io_alleg.cpp $1/src/io/io_term.cpp"
    # The baseline keeps the back ends' headers in src/io: platform/X.h there stands for io/X.h.
    mkdir -p "$2/shim/platform"
    for header in "$1"/src/io/*.h; do
        printf '#include "io/%s"\n' "${header##*/}" >"$2/shim/platform/${header##*/}"
    done
    # Nor had it the back ends' names of today: platform/backend_X.h stands for its io_X.h.
    for header in "$1"/src/platform/io_*.h "$1"/src/io/io_*.h; do
        [ -f "$header" ] || continue
        name=${header##*/io_}
        printf '#include "%s/io_%s"\n' "$(basename "$(dirname "$header")")" "$name" >"$2/shim/platform/backend_$name"
    done
    # Nor had it one choice of the data directory: its runner took one of its own.
    [ -f "$1/src/io/data_dir.h" ] || cat >"$2/shim/platform/data_dir.h" <<'HEADER'
#pragma once
#include <string>

#include "io/io_headless.h"

inline void data_dir_use(const std::string &dir) { headless_set_data_dir(dir.c_str()); }
HEADER
    # shellcheck disable=SC2086
    c++ -std=c++17 -O3 -flto -DNDEBUG -I"$1/src" -I"$2/shim" "$root/bench/bench.cpp" $extra "$2/libdurnak_core.a" \
        $window_libs $(pkg-config --cflags --libs zlib) -lm -lpthread -o "$2/durnak-bench"
}
echo "Building the current tree and the baseline ($baseline) ..." >&2
build "$root" "$bench/current" target
build "$base_src" "$bench/baseline" compile
# The key-to-pixels timer, where Xlib and its XTEST extension are there to build it with.
latency=
if pkg-config --exists x11 xtst; then
    # shellcheck disable=SC2046
    c++ -std=c++17 -O2 "$root/bench/key_latency.cpp" $(pkg-config --cflags --libs x11 xtst) -o "$bench/durnak-key-latency" &&
        latency=$bench/durnak-key-latency
fi

work=$(mktemp -d "${TMPDIR:-/tmp}/durnak-bench-XXXXXX")
xvfb_pids=
game_pid=
socket="durnak-bench-$$"
sessions=0
cleanup() {
    [ -n "$game_pid" ] && kill "$game_pid" 2>/dev/null
    tmux -L "$socket" kill-server 2>/dev/null || true
    for pid in $xvfb_pids; do kill "$pid" 2>/dev/null; done
    rm -rf "$work"
}
trap cleanup EXIT
trap 'exit 1' INT TERM

# ---- Scripts for the headless runner ----
# A new Warrior steps from the castle onto the path, where a turn meets no monster and no event, and
# passes N turns there with "5"; the time of a run with no such turns is taken off.
mkdir -p "$work/scripts"
cp "$bench/current/FONT.PCX" "$bench/current/GRAPHICS.BIN" "$work/scripts/"
(cd "$work/scripts" && printf 'SPACE N A ENTER 4\n' >start.txt &&
    "$bench/current/durnak-headless" --text-ascii screen.txt start.txt 2>/dev/null) || true
# The player starts in column 1, row 8: the path goes on east (6) or south-east (3).
step=
is_path_cell "$work/scripts/screen.txt" 2 8 && step=6
is_path_cell "$work/scripts/screen.txt" 2 9 && step=3
if [ -z "$step" ]; then
    echo "bench: no path square beside the castle" >&2
    exit 1
fi
walk_script() { # TURNS FILE
    { printf 'SPACE N A ENTER 4 %s\n' "$step"; yes 5 | head -n "$1"; printf 'Q Y\n'; } >"$2"
}
WALK_TURNS=500000
PNG_TURNS=20000
MEMORY_TURNS=1000000
FIGHT_TURNS=150000
walk_script $WALK_TURNS "$work/scripts/walk.txt"
walk_script $PNG_TURNS "$work/scripts/walk-png.txt"
walk_script $MEMORY_TURNS "$work/scripts/walk-million.txt"
printf 'SPACE N A ENTER 4 %s Q Y\n' "$step" >"$work/scripts/none.txt"

now_ms() { echo $(($(date +%s%N) / 1000000)); }

# turns_per_second LABEL TURNS SCRIPT [ARGS]: one run of the script and one of no turns.
turns_per_second() {
    label=$1 turns=$2 script=$3
    shift 3
    start=$(now_ms)
    (cd "$tree_dir" && "$tree_build/durnak-headless" "$@" "$work/scripts/$script" >/dev/null 2>&1) || true
    long=$(($(now_ms) - start))
    start=$(now_ms)
    (cd "$tree_dir" && "$tree_build/durnak-headless" "$@" "$work/scripts/none.txt" >/dev/null 2>&1) || true
    short=$(($(now_ms) - start))
    awk -v n="$turns" -v ms="$((long - short))" -v label="$label" \
        'BEGIN { printf "%s\t%.0f\tturns/s\n", label, (ms > 0 ? 1000 * n / ms : 0) }' >>"$out"
}

measure_walking() {
    turns_per_second "headless, walking the path" $WALK_TURNS walk.txt
}

measure_fights() {
    "$tree_build/durnak-bench" --fights $FIGHT_TURNS "$tree_build" 2>/dev/null |
        sed -n 's/^headless fight-heavy turns per second/headless, a fight-heavy game/p' >>"$out"
}

# Instructions per clock reading while a message stands on the line, counted by callgrind inside the
# bench's read_clock (the texts are written outside it); a count, the same every run, so taken once.
measure_clock_readings() {
    [ "$run" -eq 1 ] && command -v valgrind >/dev/null || return 0
    readings=$("$tree_build/durnak-bench" --clock-readings "$tree_build" 2>/dev/null |
        awk -F '\t' '$1 == "clock readings" { print $2 }')
    [ -n "$readings" ] || return 0
    valgrind --tool=callgrind --callgrind-out-file="$work/callgrind.out" --collect-atstart=no \
        --toggle-collect='*read_clock*' "$tree_build/durnak-bench" --clock-readings "$tree_build" \
        >/dev/null 2>&1 || return 0
    awk -v n="$readings" '/^totals:/ {
        printf "a clock reading in a message'"'"'s delay (callgrind)\t%.1f\tinstructions\n", $2 / n }' \
        "$work/callgrind.out" >>"$out"
}

measure_png() {
    turns_per_second "headless with --png, walking" $PNG_TURNS walk-png.txt --png "$work/shot.png"
}

# The replays, on the current tree alone (the baseline had no recordings): the walk replayed from its
# recording beside its script's figure above, and the whole catalogue of tests/recordings.
replay_ms() { # RECORDING: the milliseconds of one replay
    start=$(now_ms)
    (cd "$tree_dir" && "$tree_build/durnak-headless" --replay "$1" >/dev/null 2>&1) || true
    echo $(($(now_ms) - start))
}
measure_replays() {
    [ "$tree" = current ] || return 0
    if [ ! -f "$work/scripts/walk.rec" ]; then
        (cd "$tree_dir" && "$tree_build/durnak-headless" --recording-out "$work/scripts/walk.rec" \
            "$work/scripts/walk.txt" && "$tree_build/durnak-headless" --recording-out "$work/scripts/none.rec" \
            "$work/scripts/none.txt") >/dev/null 2>&1 || true
    fi
    long=$(replay_ms "$work/scripts/walk.rec")
    short=$(replay_ms "$work/scripts/none.rec")
    awk -v n="$WALK_TURNS" -v ms="$((long - short))" \
        'BEGIN { printf "headless, walking the path, replayed from its recording\t%.0f\tturns/s\n", (ms > 0 ? 1000 * n / ms : 0) }' >>"$out"
    # Its games are short, their time mostly the start-up: the whole catalogue's time, start-ups in.
    total=0
    for name in $(awk '!/^#/ && NF >= 4 { print $1 }' "$root/tests/recordings/catalogue.txt"); do
        total=$((total + $(replay_ms "$root/tests/recordings/$name")))
    done
    printf 'headless, the catalogue of recordings replayed, one after the other\t%s\tms\n' "$total" >>"$out"
    measure_games_list
}

# durnak --games over as many recordings as are kept (50), the catalogue's under dated names in turn:
# each replayed in the one process.
measure_games_list() {
    [ -x "$tree_build/durnak" ] || return 0
    games_dir=$work/games-state/durnak/recordings
    if [ ! -d "$games_dir" ]; then
        mkdir -p "$games_dir"
        set -- $(awk '!/^#/ && NF >= 4 { print $1 }' "$root/tests/recordings/catalogue.txt")
        n=0
        while [ $n -lt 50 ]; do
            for name in "$@"; do
                [ $n -lt 50 ] || break
                cp "$root/tests/recordings/$name" "$games_dir/$(printf '2026-12-%02d_%02d-00-00_%s' $((1 + n / 24)) $((n % 24)) "${name%.rec}").durnak-rec"
                n=$((n + 1))
            done
        done
    fi
    start=$(now_ms)
    (cd "$tree_dir" && XDG_STATE_HOME=$work/games-state "$tree_build/durnak" --games >/dev/null 2>&1) || true
    printf 'durnak --games, 50 kept recordings replayed in one process\t%s\tms\n' "$(($(now_ms) - start))" >>"$out"
}

memory_runs=0
measure_memory() {
    memory_runs=$((memory_runs + 1))
    [ $memory_runs -le 6 ] || return 0
    (cd "$tree_dir" && /usr/bin/time -f '%M' -o "$work/rss" "$tree_build/durnak-headless" \
        "$work/scripts/walk-million.txt" >/dev/null 2>&1) || true
    awk '{ printf "headless peak memory at 1,000,000 turns\t%.1f\tMB\n", $1 / 1024 }' "$work/rss" >>"$out"
}

# ---- The terminal: the real game in tmux, and in a pseudo-terminal for the timings ----
cpu_seconds=5
# Processor time of a process (all its threads, or one thread) over the next cpu_seconds, in per cent
# of one core: "all own".
cpu_share() {
    hz=$(getconf CLK_TCK)
    all_before=$(awk '{print $14 + $15}' "/proc/$1/stat")
    own_before=$(awk '{print $14 + $15}' "/proc/$1/task/$1/stat")
    sleep $cpu_seconds
    all_after=$(awk '{print $14 + $15}' "/proc/$1/stat")
    own_after=$(awk '{print $14 + $15}' "/proc/$1/task/$1/stat")
    awk -v a="$((all_after - all_before))" -v o="$((own_after - own_before))" -v hz="$hz" -v s=$cpu_seconds \
        'BEGIN { printf "%.2f %.2f", 100 * a / (s * hz), 100 * o / (s * hz) }'
}

measure_terminal_prompt() {
    command -v tmux >/dev/null && [ -x "$tree_build/durnak" ] || return 0
    # A server of its own each time: a new one on a socket whose server is just going away can fail.
    sessions=$((sessions + 1))
    socket="durnak-bench-$$-$sessions"
    tmux -L "$socket" -f /dev/null new-session -d -s bench -x 80 -y 28 \
        "cd '$tree_dir' && exec env -u DISPLAY TERM=xterm-256color '$tree_build/durnak'"
    pid=$(tmux -L "$socket" display-message -p -t bench '#{pane_pid}')
    wait_until_waiting "$pid"
    for key in Space N A Enter 4; do
        tmux -L "$socket" send-keys -t bench "$key"
        wait_until_waiting "$pid"
    done
    set -- $(cpu_share "$pid")
    printf 'terminal game at the turn prompt\t%s\t%% of a core\n' "$1" >>"$out"
    tmux -L "$socket" kill-server 2>/dev/null || true
}

measure_terminal_keys() {
    [ -x "$tree_build/durnak" ] && command -v python3 >/dev/null || return 0
    python3 "$root/bench/pty_run.py" keys "$tree_build/durnak" "$tree_dir" 21 |
        sort -n | sed -n 11p | awk '{ printf "key to screen, terminal, median of 21\t%s\tms\n", $1 }' >>"$out"
}

measure_terminal_waits() {
    [ -n "$window_libs" ] && command -v python3 >/dev/null || return 0
    BENCH_REPORT="$out.waits" python3 "$root/bench/pty_run.py" run "$tree_dir" "$tree_build/durnak-bench" \
        --terminal
    bench_rows "$out.waits"
}

# The lines of durnak-bench: the fastest and slowest of a few as runs of one row, the message delays left
# out, the rest (redraws) as they are.
bench_rows() {
    sed -e 's/^io_wait_key(1500), no key, /timed prompt of 1,500 ms, /' -e 's/, fastest\t/\t/' \
        -e 's/, slowest\t/\t/' -e '/^message of 200 units/d' "$1" >>"$out"
    rm -f "$1"
}

# ---- The window, under Xvfb ----
# bench_xvfb SIZE: a server of that screen size, its display in $xvfb_display; false when it cannot start.
bench_xvfb() {
    xvfb_display=
    start_xvfb "$1" || { echo "bench: $start_problem" >&2; }
    xvfb_pids="$xvfb_pids $xvfb_pid"
    [ -n "$xvfb_display" ]
}
display=
display4k=
if [ -n "$window_libs" ] && command -v Xvfb >/dev/null; then
    bench_xvfb 640x480x24 && display=$xvfb_display
    # The window full screen on a 3840x2160 desktop (factor 4).
    bench_xvfb 3840x2160x24 && display4k=$xvfb_display
fi

# The options of a tree's game that open its windows: "allegro:--allegro sdl:" where it has the SDL2
# window, else "allegro:" (its only window).
window_options() {
    if "$tree_build/durnak" --help 2>/dev/null | grep -q -- --allegro; then echo "allegro:--allegro sdl:"; else echo "allegro:"; fi
}
window_name() { [ "$1" = sdl ] && echo "SDL2 window" || echo "Allegro window"; }

# The Allegro window, as the baseline has it.
measure_window_prompt() {
    [ -n "$display" ] && command -v xdotool >/dev/null || return 0
    option=$(window_options | sed -n 's/^allegro:\([^ ]*\).*/\1/p')
    (cd "$tree_dir" && DISPLAY=$display exec "$tree_build/durnak" $option </dev/null >/dev/null 2>&1) &
    game_pid=$!
    wait_until_waiting "$game_pid"
    # Keys go to the window under the pointer: there is no window manager to give focus.
    DISPLAY=$display xdotool mousemove 320 240
    for key in space n a Return 4; do
        DISPLAY=$display xdotool key "$key"
        wait_until_waiting "$game_pid"
    done
    set -- $(cpu_share "$game_pid")
    printf 'window game at the turn prompt, all threads\t%s\t%% of a core\n' "$1" >>"$out"
    printf 'window game at the turn prompt, its own thread\t%s\t%% of a core\n' "$2" >>"$out"
    kill "$game_pid" 2>/dev/null || true
    wait "$game_pid" 2>/dev/null || true
    game_pid=
}

# Each window standing at the title over 10 s, the whole process; and the time from a key to the
# changed pixels on the screen, at the name entry (a letter, then Backspace: each redraws the name).
measure_window_idle() {
    [ -n "$display" ] && command -v xdotool >/dev/null || return 0
    for window in $(window_options); do
        name=$(window_name "${window%%:*}")
        (cd "$tree_dir" && DISPLAY=$display XDG_CONFIG_HOME="$work/config" exec "$tree_build/durnak" ${window#*:} \
            </dev/null >/dev/null 2>&1) &
        game_pid=$!
        wait_until_waiting "$game_pid"
        cpu_seconds=10
        set -- $(cpu_share "$game_pid")
        cpu_seconds=5
        printf '%s at the title, whole process over 10 s\t%s\t%% of a core\n' "$name" "$1" >>"$out"
        if [ -n "$latency" ]; then
            DISPLAY=$display xdotool mousemove 320 240
            for key in space n; do
                DISPLAY=$display xdotool key "$key"
                wait_until_waiting "$game_pid"
            done
            # The name's field: cells 16-23 of row 6.
            DISPLAY=$display "$latency" 21 256 96 128 16 |
                awk -v name="$name" '{ printf "key to changed pixels, %s, median of 21 keys\t%s\tms\n", name, $1 }' >>"$out"
        fi
        kill "$game_pid" 2>/dev/null || true
        wait "$game_pid" 2>/dev/null || true
        game_pid=
    done
}

measure_window_waits() {
    [ -n "$display" ] || return 0
    (cd "$tree_dir" && DISPLAY=$display "$tree_build/durnak-bench" --window) \
        >"$out.waits" 2>/dev/null || true
    bench_rows "$out.waits"
}

# ---- The window full screen on a 3840x2160 desktop (factor 4): a whole copy, a switch and back ----
# The baseline has no scaled window: its rows stay empty.
measure_window_scaled() {
    [ -n "$display4k" ] || return 0
    (cd "$tree_dir" && DISPLAY=$display4k "$tree_build/durnak-bench" --window-scaled) \
        >"$out.waits" 2>/dev/null || true
    bench_rows "$out.waits"
}

# Sharp fit at 3840x2160: the scaler alone, from the game's picture into memory. The baseline has no
# sharp fit: its row stays empty.
measure_sharp_fit() {
    "$tree_build/durnak-bench" --sharp "$tree_build" >"$out.waits" 2>/dev/null || true
    bench_rows "$out.waits"
}

measure_headless_redraws() {
    "$tree_build/durnak-bench" --headless "$tree_build" >"$out.waits" 2>/dev/null || true
    bench_rows "$out.waits"
}

# The page: from the start of its load to the title on the canvas, and its task time at the title, in
# chromium, on the current tree alone (the baseline had no page); the page is built as the tests build
# it, where it can be.
page_loads=3
measure_page_title() {
    [ "$tree" = current ] && [ -d "$root/tests/web/node_modules/playwright-core" ] && [ -x /usr/bin/chromium ] || return 0
    if [ ! -f "$root/build-web/durnak.wasm" ]; then
        command -v emcc >/dev/null && sh "$root/scripts/web.sh" build >/dev/null 2>&1 || return 0
    fi
    node "$root/bench/page_title.mjs" "$root/build-web" "$tree_build/durnak-headless" "$tree_build" \
        "$root/web/serve.js" $page_loads >>"$out" 2>/dev/null || echo "bench: the page's load was not measured" >&2
}

MEASURES="measure_walking measure_replays measure_fights measure_clock_readings measure_png measure_memory measure_terminal_prompt
measure_window_prompt measure_window_idle measure_terminal_keys measure_terminal_waits measure_window_waits measure_window_scaled
measure_headless_redraws measure_sharp_fit measure_page_title"

# ---- The runs: the trees alternate, so that a busy moment of the machine falls on both ----
for tree in baseline current; do
    mkdir -p "$work/$tree"
    cp "$bench/$tree/FONT.PCX" "$bench/$tree/GRAPHICS.BIN" "$work/$tree/"
done
run=1
while [ $run -le "$runs" ]; do
    echo "Run $run of $runs ..." >&2
    for measure in $MEASURES; do
        for tree in baseline current; do
            tree_build="$bench/$tree" tree_dir="$work/$tree" out="$work/$tree.tsv"
            $measure
        done
    done
    run=$((run + 1))
done

# ---- The table ----
cores=$(nproc)
model=$(sed -n 's/^model name[[:space:]]*: //p' /proc/cpuinfo | head -n 1)
{
    echo "Measured on $cores cores ($model), baseline $baseline, runs of each measure: $runs, $(date -u +%Y-%m-%d)."
    [ -n "$display" ] || echo "No Xvfb or no window game: the window rows are left out."
    echo
    awk -F '\t' '
        FNR == 1 { tree = (FILENAME ~ /baseline\.tsv$/) ? "b" : "c" }
        {
            if (!($1 in unit)) { order[++rows] = $1; unit[$1] = $3 }
            n = ++count[tree, $1]
            value[tree, $1, n] = $2
        }
        function stats(tree, name,    n, i, j, t, v) {
            n = count[tree, name]
            if (n == 0) { median[tree] = ""; return "–" }
            for (i = 1; i <= n; i++) v[i] = value[tree, name, i] + 0
            for (i = 2; i <= n; i++) for (j = i; j > 1 && v[j - 1] > v[j]; j--) { t = v[j]; v[j] = v[j - 1]; v[j - 1] = t }
            median[tree] = (n % 2) ? v[(n + 1) / 2] : (v[n / 2] + v[n / 2 + 1]) / 2
            return sprintf("%s / %s / %s", fmt(v[1]), fmt(median[tree]), fmt(v[n]))
        }
        # Whole numbers from 1,000 with their thousands marked; three figures below.
        function fmt(x,    text) {
            if (x < 10) return sprintf("%.2f", x)
            if (x < 1000) return sprintf("%.1f", x)
            text = sprintf("%.0f", x)
            while (text ~ /[0-9][0-9][0-9][0-9]/) sub(/[0-9][0-9][0-9]($|,)/, ",&", text)
            return text
        }
        END {
            print "| measure | baseline min / median / max | current min / median / max | ratio |"
            print "| --- | --- | --- | --- |"
            for (r = 1; r <= rows; r++) {
                name = order[r]
                b = stats("b", name); c = stats("c", name)
                ratio = (median["b"] != "" && median["c"] != "" && median["b"] > 0) ? sprintf("%.2f", median["c"] / median["b"]) : "–"
                printf "| %s, %s | %s | %s | %s |\n", name, unit[name], b, c, ratio
            }
        }' "$work/baseline.tsv" "$work/current.tsv"
} >"$work/table.md"
echo
cat "$work/table.md"
[ "$doc" != - ] || exit 0
# The table replaces the one between the marker lines; the rest of the page stays as it is.
awk -v start="$table_start" -v end="$table_end" -v table="$work/table.md" '
    $0 == end { inside = 0 }
    !inside { print }
    $0 == start { inside = 1; while ((getline line <table) > 0) print line }' "$doc" >"$work/doc.md"
cat "$work/doc.md" >"$doc"
echo "bench: the table is in $doc" >&2
