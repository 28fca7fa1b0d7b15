#!/bin/sh
# Configures a build tree of its own with clang++ and the DURNAK_FUZZ option, builds the save-slot
# fuzzer there and runs it for SECONDS seconds from the seed corpus.
# usage: run.sh SECONDS [DATA_DIR]
# DATA_DIR holds FONT.PCX and GRAPHICS.BIN; without it the fuzz tree builds its own.
# Exits 77 (skipped) when clang++ is missing, 1 on any finding (libFuzzer's own 77 would read as a
# skip). FUZZ_BUILD names the build directory.
set -e
seconds=${1:-60}
root=$(cd "$(dirname "$0")/../.." && pwd)
clang=$(command -v clang++-14 || command -v clang++ || true)
if [ -z "$clang" ]; then
    echo "run.sh: clang++ is not installed; the fuzzing run is skipped"
    exit 77
fi
build=${FUZZ_BUILD:-$root/build-fuzz}
data=${2:-}
targets=fuzz_slot
[ -n "$data" ] || { data="$build"; targets="fuzz_slot data_files"; }
case $data in /*) ;; *) data="$(pwd)/$data" ;; esac

cmake -S "$root" -B "$build" -DCMAKE_CXX_COMPILER="$clang" -DDURNAK_FUZZ=ON -DDURNAK_TESTS=OFF -DDURNAK_WINDOW=OFF \
    >/dev/null
cmake --build "$build" -j4 --target $targets
mkdir -p "$build/corpus"

echo "run.sh: fuzzing the save slot for $seconds s"
DURNAK_DATA_DIR="$data" "$build/fuzz_slot" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -max_len=1200 \
    -error_exitcode=1 -timeout_exitcode=1 \
    -print_final_stats=1 -artifact_prefix="$build/" "$build/corpus" "$root/tests/fuzz/corpus"
