#!/bin/sh
# Installs what is missing, builds the game and starts it: full screen, or in the terminal without a display.
set -e
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/install-deps.sh" build window
cmake -S "$root" -B "$root/build" -DCMAKE_BUILD_TYPE=Release -DDURNAK_TESTS=OFF >/dev/null
cmake --build "$root/build" -j"$(nproc)"
# The game keeps its save slots in the directory it starts in; its data files lie beside it there.
cd "$root/build"
exec ./durnak
