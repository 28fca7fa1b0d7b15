#!/bin/sh
# The layers as the build makes them: with a layer's own include flags (the build writes them, one
# directory a line, into INCLUDES_DIR/LAYER.txt), a header of the layer or of one below is found, and one
# of a layer above is not, so that an include that runs upwards fails to compile.
#
# Usage: layers_test.sh CXX INCLUDES_DIR
# Exit status 0 when every layer sees what it should and nothing more, 1 otherwise.
set -u
cxx=$1
includes=$2
failures=0

# check LAYER found|missing HEADER...: each header compiles with the layer's flags, or is not found.
check() {
    layer=$1 want=$2
    shift 2
    [ -s "$includes/$layer.txt" ] || { echo "FAILED: no include flags for $layer"; failures=$((failures + 1)); return; }
    flags=
    while read -r dir; do
        [ -n "$dir" ] && flags="$flags -I$dir"
    done <"$includes/$layer.txt"
    for header in "$@"; do
        # shellcheck disable=SC2086
        output=$(printf '#include "%s"\n' "$header" | "$cxx" -std=c++17 -fsyntax-only $flags -x c++ - 2>&1)
        status=$?
        if [ "$want" = found ] && [ $status -ne 0 ]; then
            echo "FAILED: $layer does not compile with $header:"
            echo "$output"
            failures=$((failures + 1))
        elif [ "$want" = missing ] && ! echo "$output" | grep -q "$header.*\(No such file\|not found\)"; then
            echo "FAILED: $layer sees $header, of a layer above it (status $status):"
            echo "$output"
            failures=$((failures + 1))
        fi
    done
}

check durnak_platform found platform/hw.h platform/codes.h
check durnak_platform missing io/io.h game/record.h scenes/class.h combat/monster.h app/durnak_recording.h
check durnak_io found platform/hw.h io/io.h
check durnak_io missing game/record.h scenes/class.h combat/monster.h app/durnak_recording.h
check durnak_game found io/io.h game/record.h scenes/class.h combat/monster.h
check durnak_game missing app/durnak_recording.h
# durnak's window and terminal back ends: io_alleg is of io, the others of the platform.
if [ -f "$includes/durnak_backends.txt" ]; then
    check durnak_platform_backends found platform/backend_sdl.h platform/backend_term.h platform/watchdog.h
    check durnak_platform_backends missing io/io_alleg.h game/main.h scenes/class.h app/durnak_recording.h
    check durnak_backends found io/io_alleg.h platform/backend_term.h
    check durnak_backends missing game/main.h scenes/class.h combat/monster.h app/durnak_recording.h
fi
[ $failures -eq 0 ] || exit 1
echo "every layer sees its own headers and those below it, none above"
