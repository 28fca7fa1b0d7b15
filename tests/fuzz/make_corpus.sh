#!/bin/sh
# Makes the seed corpus of the slot fuzzer: the soak bot finds new games that stand in each scene
# kind and on each tower floor it reaches, durnak-headless replays their keys and dumps the record,
# and the two records must be the same bytes. Inputs the fuzzer found (corpus/found-*.dat) are kept.
# usage: make_corpus.sh DURNAK_SOAK DURNAK_HEADLESS DATA_DIR
set -e
absolute() { case $1 in /*) echo "$1" ;; *) echo "$(pwd)/$1" ;; esac; }
soak=$(absolute "$1")
headless=$(absolute "$2")
data=$(absolute "$3")
here=$(cd "$(dirname "$0")" && pwd)
work=$(mktemp -d /tmp/durnak-corpus-XXXXXX)
trap 'rm -rf "$work"' EXIT
"$soak" --seed 5 --games 3000 --corpus "$work" >/dev/null
# What the fuzzer found (found-*.dat) stays.
find "$here/corpus" -name '*.dat' ! -name 'found-*' -exec rm -f {} +
rm -f "$here"/seeds/*.keys
for keys in "$work"/*.keys; do
    name=$(basename "$keys" .keys)
    clock=$(sed -n '1s/.*--clock //p' "$keys")
    run="$work/run-$name"
    mkdir "$run"
    ln -s "$data/FONT.PCX" "$data/GRAPHICS.BIN" "$run/"
    status=0
    (cd "$run" && "$headless" --clock "$clock" --record record.bin "$keys" 2>/dev/null) || status=$?
    # 3: EXIT_STATUS_INPUT_ENDED (src/platform/exit_status.h)
    if [ "$status" -ne 3 ] || ! cmp -s "$run/record.bin" "$work/$name.expected"; then
        echo "make_corpus: the replay of $name does not give the soak's record (status $status)" >&2
        exit 1
    fi
    cp "$run/record.bin" "$here/corpus/$name.dat"
    cp "$keys" "$here/seeds/$name.keys"
    echo "$name"
done
