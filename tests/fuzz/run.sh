#!/bin/sh
# Configures a build tree of its own with clang++ and the DURNAK_FUZZ option, builds a fuzzer there (the
# save slot's, or with TARGET fuzz_recording the recordings') and runs it for SECONDS seconds from its seed
# corpus (the slots of tests/fuzz/corpus, or the catalogue of tests/recordings).
# usage: run.sh SECONDS [DATA_DIR [TARGET]]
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
target=${3:-fuzz_slot}
case $target in
fuzz_slot) seeds="$root/tests/fuzz/corpus" max_len=1200 what="the save slot" ;;
fuzz_recording) seeds="$root/tests/recordings" max_len=8192 what="recordings" ;;
*) echo "run.sh: no fuzz target $target" >&2; exit 2 ;;
esac
targets=$target
[ -n "$data" ] || { data="$build"; targets="$target data_files"; }
case $data in /*) ;; *) data="$(pwd)/$data" ;; esac

cmake -S "$root" -B "$build" -DCMAKE_CXX_COMPILER="$clang" -DDURNAK_FUZZ=ON -DDURNAK_TESTS=OFF -DDURNAK_WINDOW=OFF \
    >/dev/null
cmake --build "$build" -j4 --target $targets
mkdir -p "$build/corpus-$target"

echo "run.sh: fuzzing $what for $seconds s"
DURNAK_DATA_DIR="$data" "$build/$target" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 \
    -max_len="$max_len" -error_exitcode=1 -timeout_exitcode=1 \
    -print_final_stats=1 -artifact_prefix="$build/" "$build/corpus-$target" "$seeds"
