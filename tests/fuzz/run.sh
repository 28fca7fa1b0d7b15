#!/bin/sh
# Builds the save-slot fuzzer with clang's libFuzzer (the game's sources and the target, compiled
# here so that the CMake build needs no clang) and runs it for SECONDS seconds from the seed corpus.
# usage: run.sh SECONDS [DATA_DIR]
# DATA_DIR holds FONT.PCX and GRAPHICS.BIN; without it the data tools are built and run here too.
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
mkdir -p "$build/obj" "$build/corpus"

common="-std=c++17 -g -O1 -Wall -Wextra -I$root/src -I$root -fno-omit-frame-pointer"
sanitize="-fsanitize=address,undefined -fno-sanitize-recover=undefined"
sources=$(ls "$root"/src/game/*.cpp "$root"/src/io/*.cpp "$root"/src/scenes/*.cpp "$root"/src/combat/*.cpp |
    grep -v -e '_test\.cpp$' -e '/io_alleg\.cpp$' -e '/io_term\.cpp$' -e '/headless_main\.cpp$')

# Each source into its object, only when the source or a header is newer; four at a time.
newest_header=$(ls -t "$root"/src/*/*.h | head -n 1)
objects=""
stale=""
for source in $sources; do
    object="$build/obj/$(echo "${source#$root/src/}" | tr / _ | sed 's/\.cpp$/.o/')"
    objects="$objects $object"
    if [ ! -f "$object" ] || [ "$source" -nt "$object" ] || [ "$newest_header" -nt "$object" ]; then
        stale="$stale $source:$object"
    fi
done
# The drawing of pixels is left out of the coverage and optimised: it would steer nothing and costs
# most of the time.
if [ -n "$stale" ]; then
    echo "$stale" | tr ' ' '\n' | grep . | xargs -P 4 -I{} sh -c '
        src=${1%%:*}; obj=${1#*:}
        case $src in */io/pixels.cpp|*/io/pcx.cpp|*/io/png.cpp) coverage=-O2 ;; *) coverage=-fsanitize=fuzzer-no-link ;; esac
        '"$clang $common $sanitize"' $coverage -c "$src" -o "$obj"' _ {}
fi
"$clang" $common $sanitize -fsanitize=fuzzer "$root/tests/fuzz/fuzz_slot.cpp" $objects -lz -o "$build/fuzz_slot"

data=${2:-}
if [ -z "$data" ]; then
    data="$build/data"
    mkdir -p "$data"
    for tool in mkfont mktiles; do
        "$clang" $common "$root/tools/$tool.cpp" $(echo "$sources" | tr '\n' ' ') -lz -o "$build/$tool"
    done
    "$build/mkfont" "$root/data/font.txt" "$data/FONT.PCX"
    "$build/mktiles" "$root/data/tiles.txt" "$data/GRAPHICS.BIN"
fi
case $data in /*) ;; *) data="$(pwd)/$data" ;; esac

echo "run.sh: fuzzing the save slot for $seconds s"
DURNAK_DATA_DIR="$data" "$build/fuzz_slot" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -max_len=1200 \
    -error_exitcode=1 -timeout_exitcode=1 \
    -print_final_stats=1 -artifact_prefix="$build/" "$build/corpus" "$root/tests/fuzz/corpus"
