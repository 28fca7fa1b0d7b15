#!/bin/sh
# Benchmarks, figures not tests: builds the game without sanitizers in build-bench/ and prints one
# table: the processor time of the window game idling at a prompt, the waits and full-screen redraws
# in the window (under Xvfb) and headless, and the headless runner's turns per second.
# usage: sh bench/run.sh        (BENCH_BUILD names another build directory)
set -e
root=$(cd "$(dirname "$0")/.." && pwd)
build=${BENCH_BUILD:-$root/build-bench}
cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=Release -DDURNAK_TESTS=OFF -DDURNAK_SANITIZE=OFF >/dev/null
cmake --build "$build" -j"$(nproc)" --target durnak durnak-headless durnak-bench >/dev/null

work=$(mktemp -d /tmp/durnak-bench-XXXXXX)
results="$work/results.tsv"
xvfb_pid=
game_pid=
cleanup() {
    [ -n "$game_pid" ] && kill "$game_pid" 2>/dev/null
    [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null
    rm -rf "$work"
}
trap cleanup EXIT
trap 'exit 1' INT TERM

game_dir() {
    mkdir -p "$1"
    cp "$build/FONT.PCX" "$build/GRAPHICS.BIN" "$1/"
}

# ---- The window, under Xvfb ----
window=no
if command -v Xvfb >/dev/null && [ -x "$build/durnak" ]; then
    Xvfb -displayfd 3 -screen 0 640x480x24 -nolisten tcp 3>"$work/display" >"$work/xvfb.log" 2>&1 &
    xvfb_pid=$!
    tries=0
    while ! grep -q '[0-9]' "$work/display" 2>/dev/null && [ "$tries" -lt 100 ]; do
        tries=$((tries + 1))
        sleep 0.1
    done
    if grep -q '[0-9]' "$work/display"; then
        DISPLAY=:$(head -n 1 "$work/display")
        export DISPLAY
        window=yes
    fi
fi

# Processor time over 5 s, in per cent of one core, as "all main": all the game's threads, and the
# game's own thread alone (the rest are Allegro's timer and display threads).
cpu_over_5s() {
    hz=$(getconf CLK_TCK)
    all_before=$(awk '{print $14 + $15}' "/proc/$1/stat")
    main_before=$(awk '{print $14 + $15}' "/proc/$1/task/$1/stat")
    sleep 5
    all_after=$(awk '{print $14 + $15}' "/proc/$1/stat")
    main_after=$(awk '{print $14 + $15}' "/proc/$1/task/$1/stat")
    awk -v a="$((all_after - all_before))" -v m="$((main_after - main_before))" -v hz="$hz" \
        'BEGIN { printf "%.1f %.1f", 100 * a / (5 * hz), 100 * m / (5 * hz) }'
}

# One pair of table rows for a prompt: the whole process and the game's own thread.
cpu_rows() {
    set -- "$1" $(cpu_over_5s "$2")
    printf 'CPU at the %s, 5 s (window)\t%s\t%% of a core\n' "$1" "$2" >>"$results"
    printf '  of which the game'"'"'s own thread\t%s\t%% of a core\n' "$3" >>"$results"
}

if [ "$window" = yes ]; then
    game_dir "$work/window"
    (cd "$work/window" && exec "$build/durnak" </dev/null >/dev/null 2>&1) &
    game_pid=$!
    sleep 2
    cpu_rows "title prompt" "$game_pid"
    if command -v xdotool >/dev/null; then
        # Keys go to the window under the pointer: there is no window manager to give focus.
        xdotool mousemove 320 240
        for key in space n a Return 4; do
            xdotool key "$key"
            sleep 0.3
        done
        sleep 1
        cpu_rows "turn prompt" "$game_pid"
    fi
    kill "$game_pid" 2>/dev/null || true
    wait "$game_pid" 2>/dev/null || true
    game_pid=
    (cd "$work/window" && "$build/durnak-bench" --window) >>"$results"
fi
"$build/durnak-bench" --headless "$build" >>"$results"

# ---- The window full screen on a 3840x2160 desktop (factor 4): a whole copy, a switch and back ----
if [ "$window" = yes ]; then
    Xvfb -displayfd 3 -screen 0 3840x2160x24 -nolisten tcp 3>"$work/display4k" >"$work/xvfb4k.log" 2>&1 &
    xvfb4k_pid=$!
    tries=0
    while ! grep -q '[0-9]' "$work/display4k" 2>/dev/null && [ "$tries" -lt 100 ]; do
        tries=$((tries + 1))
        sleep 0.1
    done
    if grep -q '[0-9]' "$work/display4k"; then
        (cd "$work/window" && DISPLAY=:$(head -n 1 "$work/display4k") "$build/durnak-bench" --window-scaled) \
            >>"$results"
    fi
    kill "$xvfb4k_pid" 2>/dev/null || true
fi
# ---- end of the window on a 3840x2160 desktop ----

# ---- Turns per second of the headless runner ----
# A new Warrior steps from the castle onto the path, where a turn meets no monster and no event,
# and passes N turns there with "5"; the time of a run with no such turns is taken off.
game_dir "$work/headless"
cd "$work/headless"
printf 'SPACE N A ENTER 4\n' >start.txt
"$build/durnak-headless" --screen screen.txt start.txt 2>/dev/null || true
step=
for pair in "8 6" "9 3"; do
    set -- $pair
    glyph=$(sed -n "$(($1 + 1))p" screen.txt | awk '{print $3}' | cut -d/ -f1)
    if [ "$glyph" = 738 ] || [ "$glyph" = 995 ]; then step=$2; fi
done
turns=200000
if [ -n "$step" ]; then
    { printf 'SPACE N A ENTER 4 %s\n' "$step"; yes 5 | head -n "$turns"; printf 'Q Y\n'; } >long.txt
    printf 'SPACE N A ENTER 4 %s Q Y\n' "$step" >short.txt
    # The best of three runs: other work on the machine only ever adds time.
    run_ms() {
        best=
        for try in 1 2 3; do
            start=$(date +%s%N)
            "$build/durnak-headless" "$@" >/dev/null 2>&1 || true
            end=$(date +%s%N)
            took=$(((end - start) / 1000000))
            if [ -z "$best" ] || [ "$took" -lt "$best" ]; then best=$took; fi
        done
        echo "$best"
    }
    for mode in plain png; do
        args=
        [ "$mode" = png ] && args="--png shot.png"
        long=$(run_ms $args long.txt)
        short=$(run_ms $args short.txt)
        label="headless turns per second"
        [ "$mode" = png ] && label="$label, with --png pixel work"
        awk -v n="$turns" -v ms="$((long - short))" -v label="$label" \
            'BEGIN { printf "%s\t%.0f\tturns/s\n", label, (ms > 0 ? 1000 * n / ms : 0) }' >>"$results"
    done
else
    printf 'headless turns per second\tn/a\t(no path square beside the castle)\n' >>"$results"
fi

# ---- The table ----
cores=$(nproc)
model=$(sed -n 's/^model name[[:space:]]*: //p' /proc/cpuinfo | head -n 1)
echo
echo "Machine: $cores cores ($model)"
[ "$window" = yes ] || echo "(no Xvfb or no window game: the window figures are left out)"
printf '%-52s %12s  %s\n' "measure" "value" "unit"
awk -F '\t' '{ printf "%-52s %12s  %s\n", $1, $2, $3 }' "$results"
