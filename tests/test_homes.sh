#!/bin/sh
# The tests' own homes, and the check that no test wrote into the home the tests were started from.
#
# Usage: test_homes.sh make HOMES_DIR HOME...   makes each HOME afresh, with its XDG directories, and
#                                               notes when the tests began
#        test_homes.sh check HOMES_DIR          fails when anything has appeared in the home the run
#                                               was started from
# scripts/test.sh starts the tests from an empty home of its own, DURNAK_WATCHED_HOME: there nothing at
# all may appear. Started from any other home, the check is skipped.
set -u
mode=$1
homes=$2
shift 2
stamp="$homes/.tests-began"
case $mode in
make)
    rm -rf "$homes"
    mkdir -p "$homes" || exit 1
    for home in "$@"; do
        mkdir -p "$home/.config" "$home/.local/state" "$home/.local/share" "$home/.cache" || exit 1
    done
    : >"$stamp"
    ;;
check)
    # The home the run was started from, which ctest keeps aside (tests/test_home.cmake.in).
    HOME=${DURNAK_RUN_HOME:-$HOME}
    [ -f "$stamp" ] || { echo "FAILED: no note of when the tests began ($stamp)"; exit 1; }
    # A user's own home is written meanwhile by the user's programs, and by games played there: only an
    # empty home of the run's own can be watched.
    if [ -z "${DURNAK_WATCHED_HOME:-}" ] || [ "$HOME" != "$DURNAK_WATCHED_HOME" ]; then
        echo "SKIPPED: the tests were started from $HOME, not from a watched home (scripts/test.sh starts them so)"
        exit 77
    fi
    written=$(find "$HOME" -mindepth 1 2>/dev/null)
    if [ -n "$written" ]; then
        echo "FAILED: a test wrote into the home the tests were started from ($HOME):"
        echo "$written" | head -n 20
        exit 1
    fi
    echo "no test wrote into $HOME"
    ;;
*)
    echo "usage: test_homes.sh make|check HOMES_DIR [HOME...]" >&2
    exit 2
    ;;
esac
