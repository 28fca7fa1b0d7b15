#!/bin/sh
# The tests' own homes, and the check that no test wrote into the home the tests were started from.
#
# Usage: test_homes.sh make HOMES_DIR HOME...   makes each HOME afresh, with its XDG directories, and
#                                               notes when the tests began
#        test_homes.sh check HOMES_DIR          fails when a file in the home of the run (HOME, the
#                                               XDG directories) is newer than that note
# scripts/test.sh starts the tests from an empty home of its own, DURNAK_WATCHED_HOME: there nothing at
# all may appear. Started from a user's home, only the game's own directories there are looked at,
# since the user's other programs write into it meanwhile.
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
    XDG_CONFIG_HOME=${DURNAK_RUN_XDG_CONFIG_HOME:-}
    XDG_STATE_HOME=${DURNAK_RUN_XDG_STATE_HOME:-}
    XDG_DATA_HOME=${DURNAK_RUN_XDG_DATA_HOME:-}
    [ -f "$stamp" ] || { echo "FAILED: no note of when the tests began ($stamp)"; exit 1; }
    if [ -n "${DURNAK_WATCHED_HOME:-}" ] && [ "$HOME" = "$DURNAK_WATCHED_HOME" ]; then
        written=$(find "$HOME" -mindepth 1 2>/dev/null)
    else
        written=
        for dir in "$HOME/.local/state/durnak" "$HOME/.config/durnak" "$HOME/.local/share/durnak" \
            "${XDG_STATE_HOME:-$HOME/.local/state}/durnak" "${XDG_CONFIG_HOME:-$HOME/.config}/durnak" \
            "${XDG_DATA_HOME:-$HOME/.local/share}/durnak"; do
            [ -d "$dir" ] && written="$written$(find "$dir" -newer "$stamp" 2>/dev/null)"
        done
    fi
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
