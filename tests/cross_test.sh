#!/bin/sh
# Another build of the runner (WebAssembly under Node, ARM64 under qemu) against the native one: the
# scenario tests with it standing in for the native runner, then the soak bot's games replayed one after
# another by both, each in a directory of its own, screen for screen, record and recording byte for byte.
# (The numbers probe first: durnak-numbers beside each runner.)
# Usage: cross_test.sh NAME DURNAK_TESTS DURNAK_SOAK DURNAK_HEADLESS DATA_DIR GAMES RUNNER_FILE RUNNER_COMMAND...
# Skipped (77) when RUNNER_FILE was not built (its toolchain could not be installed).
set -e
absolute() { case $1 in /*) echo "$1" ;; *) echo "$(pwd)/$1" ;; esac; }
name=$1 tests=$(absolute "$2") soak=$(absolute "$3") native=$(absolute "$4") data=$(absolute "$5") games=$6
runner_file=$7
shift 7
if [ ! -f "$runner_file" ]; then
    echo "$name: SKIPPED: $runner_file was not built (scripts/wasm.sh or scripts/arm64.sh)"
    exit 77
fi
for tool in "$1" timeout cmp; do
    if ! command -v "$tool" >/dev/null 2>&1; then
        echo "$name: SKIPPED: $tool is not installed"
        exit 77
    fi
done
command="$*"
work=$(mktemp -d "/tmp/durnak-$name-XXXXXX")
trap 'rm -rf "$work"' EXIT

# The numbers at their boundaries, from the probe built beside each runner.
native_probe=$(dirname "$native")/durnak-numbers
probe_command=$(echo "$command" | sed 's/durnak-headless/durnak-numbers/')
"$native_probe" >"$work/numbers-native.txt"
$probe_command >"$work/numbers-other.txt"
if ! cmp -s "$work/numbers-native.txt" "$work/numbers-other.txt"; then
    echo "$name: FAILED: the numbers probe differs from the native build's; first differences:" >&2
    diff "$work/numbers-native.txt" "$work/numbers-other.txt" | head -20 >&2
    exit 1
fi
echo "$name: $(wc -l <"$work/numbers-native.txt") lines of boundary numbers, all the native build's"

# The scenarios: whole fights, loads, saves, the runner's contract, recordings and the catalogue.
DURNAK_RUNNER="$command" "$tests" --gtest_brief=1 --gtest_filter='RecordingCatalogue.*:Recording.Replays*:Recording.Every*:Recording.Damaged*:Recording.AReplayThatGoes*:Campaign.*:WholeFight.*:LostFight.*:HeadlessRunner.*:OverlandMap.*:Creation.*:Walking.*:Quitting.*:Rating.*:Castle.*:Loading.*:SceneTrip.*:ExitRule.*:StartSquare.*:Stairways.*:LoadingInside.*'

# The soak bot's games; slot 5 holds bytes no load accepts, as in the soak.
mkdir "$work/scripts" "$work/native" "$work/other"
"$soak" --seed 3 --games "$games" --keys 1500 --scripts "$work/scripts" >"$work/soak.txt"
for dir in "$work/native" "$work/other"; do
    ln -s "$data/FONT.PCX" "$data/GRAPHICS.BIN" "$dir/"
    head -c 932 /dev/zero | tr '\000' '\245' >"$dir/DURNAK5.DAT"
done
played=0
for keys in "$work"/scripts/*.keys; do
    clock=$(sed -n '1s/.*--clock //p' "$keys")
    game=$(basename "$keys" .keys)
    status_native=0 status_other=0
    (cd "$work/native" && timeout -k 5 120 "$native" --clock "$clock" --screen screen.txt --record record.bin \
        --recording-out recording.txt "$keys" >out.txt 2>err.txt) || status_native=$?
    (cd "$work/other" && timeout -k 5 300 $command --clock "$clock" --screen screen.txt --record record.bin \
        --recording-out recording.txt "$keys" >out.txt 2>err.txt) || status_other=$?
    for output in screen.txt record.bin out.txt recording.txt; do
        if ! cmp -s "$work/native/$output" "$work/other/$output"; then
            echo "$name: FAILED: $game (--clock $clock): $output differs from the native runner's" >&2
            cp "$keys" "/tmp/durnak-$name-$game.keys"
            echo "  its keys are kept in /tmp/durnak-$name-$game.keys" >&2
            exit 1
        fi
    done
    if [ "$status_native" != "$status_other" ]; then
        echo "$name: FAILED: $game (--clock $clock): status $status_other, the native runner's $status_native" >&2
        exit 1
    fi
    played=$((played + 1))
done
echo "$name: $played soak games replayed, every screen, record, recording and output the native runner's"
head -1 "$work/soak.txt"
